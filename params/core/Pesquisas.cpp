/*
 * PesquisaPlano keeps its search in a shared Estado, so the loader closure that definicao()
 * returns sees whatever procura, semCondicoes and calculaSaldos set afterwards. Each reading of
 * the accounts runs the statement built from that state and appends a SALDO column, looked up by
 * account code in the balances map. Balances appear only if calculaSaldos ran before the reading,
 * and an account without one gets a default value. The free functions read the lists of groups and
 * details, an entity's name, and define the entity search window.
 */
#include "params/core/Pesquisas.h"

#include "format/Formata.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

const QString PesquisaPlano::kColunas = u"BALCO,TIPO,TITCO,D_C,GRUPO,ESPECIFIC,USUARIO,FUNCAO, IDENTIFICADOR_SUP_FINAN"_s;

struct PesquisaPlano::Estado {
    QString condicoes;
    QList<db::Value> parametros;
    QHash<QString, db::Value> saldos;
    // With comCondicoes the WHERE text built by procura goes between the table name and the order;
    // without it every account is selected.
    QString sql(bool comCondicoes) const
    {
        // The search's own spacing differs from the activation's, as the suite writes them.
        if (comCondicoes)
            return u"select "_s + kColunas + u" from CONPLA_TCE  "_s + condicoes + u" ORDER BY BALCO"_s;
        return u"select "_s + kColunas + u" from CONPLA_TCE "_s + u" ORDER BY BALCO"_s;
    }
    // False until procura runs; it decides whether condicoes and parametros are used by the next
    // reading.
    bool pesquisa = false;
};

PesquisaPlano::PesquisaPlano() : m_estado(std::make_shared<Estado>()) {}

DefinicaoJanela PesquisaPlano::definicao() const
{
    DefinicaoJanela d;
    d.nome = u"TFrmLocalizaPCASP"_s;
    d.titulo = u"   LOCALIZA PLANO DE CONTAS"_s;
    d.legenda = u"Pesquisar Conta do Plano"_s;
    d.colunas = {{u"Conta Contábil"_s, u"BALCO"_s, false, {}, {}, 130},
                 {u"Tipo"_s, u"TIPO"_s, false, {}, {}, 40},
                 {u"Descrição"_s, u"TITCO"_s, false, {}, {}, 330},
                 {u"D/C"_s, u"D_C"_s, false, {}, {}, 40},
                 {u"Identificador"_s, u"IDENTIFICADOR_SUP_FINAN"_s, false, {}, {}, 80},
                 {u"Grupo"_s, u"GRUPO"_s, false, {}, {}, 50},
                 {u"Especific."_s, u"ESPECIFIC"_s, false, {}, {}, 120},
                 {u"Saldo"_s, u"SALDO"_s, false, {}, {}, 110}};
    d.alterar = false;
    d.imprimir = false;
    // The closure copies the shared_ptr, so the definition's loader keeps the state alive on its
    // own and reads the conditions and balances current at each load, not those at the time
    // definicao() was called.
    d.carrega = [e = m_estado](db::Connection &c, db::RecordSet &rs) {
        const db::RecordSet contas = c.query(e->sql(e->pesquisa), e->pesquisa ? e->parametros : QList<db::Value>());
        QList<db::FieldDef> campos = contas.fields();
        // SALDO is added as the last field, so each row below must receive exactly one extra value
        // after the queried columns to stay aligned with campos.
        campos.append({u"SALDO"_s, db::FieldType::Decimal, 0});
        const int cBalco = contas.fieldIndexOrThrow(u"BALCO");
        rs.beginLoad(campos, contas.recordCount());
        for (int i = 0; i < contas.recordCount(); ++i) {
            // Copies the fieldCount values of row i and then appends the balance keyed by the
            // BALCO text; an account missing from the map gets the hash's default value.
            QList<db::Value> linha(contas.rowValues(i), contas.rowValues(i) + contas.fieldCount());
            linha.append(e->saldos.value(contas.at(i, cBalco).toString()));
            rs.appendRowUnchecked(std::move(linha));
        }
        rs.endLoad();
    };
    return d;
}

// One condition for each non-empty field, joined with AND, with parameters appended in placeholder
// order. For example, sistema "X" and codigo "12" give " WHERE (GRUPO='' OR GRUPO=?) AND BALCO
// LIKE ?" with parameters "X" and "12%".
void PesquisaPlano::procura(const Criterios &c)
{
    QStringList partes;
    QList<db::Value> params;
    if (!c.sistema.trimmed().isEmpty()) {
        // An account whose group is empty matches every system.
        partes << u"(GRUPO='' OR GRUPO=?)"_s;
        params << c.sistema.trimmed();
    }
    if (!c.descricao.trimmed().isEmpty()) {
        QStringList termos;
        // Each pattern adds its own placeholder against the upper-cased description, and all of
        // them must match.
        for (const QString &p : PadroesFiltroLike(c.descricao)) {
            termos << u" (Upper(TITCO) like ?)"_s;
            params << p;
        }
        partes << termos.join(u" AND "_s);
    }
    if (!c.codigo.trimmed().isEmpty()) {
        partes << u"BALCO LIKE ?"_s;
        params << QString(c.codigo.trimmed() + u"%"_s);
    }
    if (!c.detalhamento.trimmed().isEmpty()) {
        partes << u" ESPECIFIC =?"_s;
        params << c.detalhamento;
    }
    // With every field blank the conditions are empty while pesquisa is still set, so the
    // statement selects all accounts.
    m_estado->condicoes = partes.isEmpty() ? QString() : u" WHERE "_s + partes.join(u" AND "_s);
    m_estado->parametros = params;
    m_estado->pesquisa = true;
}

void PesquisaPlano::semCondicoes()
{
    m_estado->condicoes.clear();
    m_estado->parametros.clear();
    m_estado->pesquisa = false;
}

QString PesquisaPlano::sql() const { return m_estado->sql(m_estado->pesquisa); }
const QList<db::Value> &PesquisaPlano::parametros() const { return m_estado->parametros; }

// Sums debits minus credits for each account in the journal, filtered by UG when an entity is
// given; NUMERIC(14,2) fixes the balance to two decimals.
void PesquisaPlano::calculaSaldos(db::Connection &c, const QString &entidade)
{
    const QString e = entidade.trimmed();
    QList<db::Value> params;
    QString condicao;
    if (!e.isEmpty()) {
        bool ok = false;
        const qint64 ug = e.toLongLong(&ok);
        condicao = u" WHERE UG=?"_s;
        params << (ok ? db::Value(ug) : db::Value()); // no number: no entity, no balance
    }
    const db::RecordSet rs = c.query(
        u"SELECT BALCO, CAST(COALESCE(SUM(DEBIT),0)-COALESCE(SUM(CREDI),0) AS NUMERIC(14,2)) SALDO FROM CONDIA_TCE "_s
            + condicao + u" GROUP BY  1 "_s,
        params);
    // The map is replaced rather than merged, so accounts without entries for the new entity lose
    // their earlier balance.
    m_estado->saldos.clear();
    for (int i = 0; i < rs.recordCount(); ++i)
        m_estado->saldos.insert(rs.at(i, 0).toString(), rs.at(i, 1));
}

// Distinct non-null groups, in whatever order the database returns them.
QStringList gruposDoPlano(db::Connection &c)
{
    QStringList out;
    const db::RecordSet rs = c.query(u"select distinct grupo from CONPLA_tce where grupo is not null"_s);
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.at(i, 0).toString();
    return out;
}

QStringList detalhamentosDoPlano(db::Connection &c)
{
    QStringList out;
    const db::RecordSet rs = c.query(
        u"SELECT DISTINCT PLANO_TCE.ESPECIFIC FROM GRUPO INNER JOIN PLANO_TCE ON PLANO_TCE.CONTA=GRUPO.CONTA"_s);
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.at(i, 0).toString();
    return out;
}

// Returns nullopt both when the text is not a number and when no entity row has that number.
std::optional<QString> nomeDaEntidade(db::Connection &c, const QString &numero)
{
    bool ok = false;
    const qint64 n = numero.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const db::RecordSet rs = c.query(u"select nome from TABEMPRESA where empresa = ?"_s, {n});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(u"NOME");
}

// Lists entities numbered 0 or above that appear in DESDIS or RECDIS, by name; without a loader
// the session runs d.sql.
DefinicaoJanela definicaoPesquisaEmpresa()
{
    DefinicaoJanela d;
    d.nome = u"TFrmPesquisaEmpresa"_s;
    d.titulo = u"   PESQUISA DE ENTIDADES"_s;
    d.legenda = u"Pesquisa de Empresas"_s;
    d.sql = u"select A.EMPRESA, A.NOME from TABEMPRESA A WHERE EMPRESA>=0 "_s
          + u" AND (A.EMPRESA IN (SELECT EMPRESA FROM DESDIS) OR A.EMPRESA IN (SELECT EMPRESA FROM RECDIS)) "_s
          + u" order by A.NOME "_s;
    d.colunas = {{u"EMPRESA"_s, u"EMPRESA"_s, false, {}, {}, 70}, {u"NOME"_s, u"NOME"_s, false, {}, {}, 420}};
    d.alterar = false;
    d.imprimir = false;
    return d;
}

} // namespace vedev::params
