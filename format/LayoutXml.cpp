/*
 * Turns tables of CampoXml into record-set field definitions and builds or resets record sets from
 * them. Each entry goes through definicao, where the type letter picks Integer or Date in either
 * case and every other letter gives Text. criaRegistro sets the fields and opens the set.
 * reiniciaRegistro rebuilds the set from the fields it already has.
 */
#include "format/LayoutXml.h"

namespace vedev {

namespace {
db::FieldDef definicao(const CampoXml &c)
{
    db::FieldDef f;
    f.name = c.nome;
    switch (c.tipo) {
    case 'I': case 'i': f.type = db::FieldType::Integer; break;
    case 'D': case 'd': f.type = db::FieldType::Date; break;
    default: f.type = db::FieldType::Text; break;
    }
    // A width of zero or less becomes 20: DefinicaoArquivo::layout passes 0 for every Inteiro
    // field, so those fields get size 20.
    f.size = c.tamanho > 0 ? c.tamanho : 20;
    f.label = c.rotulo;
    return f;
}
} // namespace

QList<db::FieldDef> definicoesXml(std::initializer_list<CampoXml> campos)
{
    QList<db::FieldDef> defs;
    defs.reserve(qsizetype(campos.size()));
    for (const CampoXml &c : campos)
        defs.append(definicao(c));
    return defs;
}

QList<db::FieldDef> definicoesXml(const QList<CampoXml> &campos)
{
    QList<db::FieldDef> defs;
    defs.reserve(campos.size());
    for (const CampoXml &c : campos)
        defs.append(definicao(c));
    return defs;
}

db::RecordSet criaRegistro(const QString &nome, const QList<CampoXml> &campos)
{
    db::RecordSet rs(nome);
    rs.setFields(definicoesXml(campos));
    rs.createDataSet();
    return rs;
}

db::RecordSet criaRegistro(const QString &nome, std::initializer_list<CampoXml> campos)
{
    return criaRegistro(nome, QList<CampoXml>(campos));
}

void reiniciaRegistro(db::RecordSet &rs)
{
    rs.close();
    // Drops any filter that an earlier write's rule left on the set before the set is rebuilt.
    rs.clearFilter();
    rs.createDataSet();
    rs.emptyDataSet();
}

} // namespace vedev
