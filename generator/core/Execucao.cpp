#include "generator/core/Execucao.h"

#include "base/Errors.h"

using namespace Qt::StringLiterals;

namespace vedev {

db::RecordSet &ConjuntosRemessa::conjunto(const QString &nome)
{
    auto it = m_conjuntos.find(nome);
    if (it == m_conjuntos.end())
        it = m_conjuntos.insert(nome, std::make_shared<db::RecordSet>(nome));
    return **it;
}

Execucao::Execucao(const ParametrosGeracao &parametros, const ServicosExecucao &servicos)
    : m_parametros(parametros), m_servicos(servicos)
{
    Q_ASSERT(servicos.conexao && servicos.visao && servicos.cancelamento && servicos.log && servicos.estado
             && servicos.conjuntos);
    // Every file reads one state of the database, renewed only when the
    // run's own numbering commits: another workstation's numbering or
    // entries committed meanwhile never tear a file or set two files apart.
    conexao().beginReadSnapshot();
}

Execucao::~Execucao()
{
    m_cdsGeral.reset();
    conexao().endReadSnapshot();
}

QString instrucaoPorEntidade(const QString &sql)
{
    return u"SELECT * FROM ("_s + sql + u"\n) WHERE EMPRESA = ?"_s;
}

std::unique_ptr<db::Cursor> abreFiltrado(db::Connection &conexao, const QString &sql, bool filtro,
                                         qint64 entidade, bool *noEnunciado)
{
    if (noEnunciado)
        *noEnunciado = false;
    if (!filtro || entidade == 0)
        return conexao.openCursor(sql);
    const QString texto = QString::number(entidade);
    try {
        // As text: the engine compares it as the column's own type would read
        // it, as the filter on the rows does.
        auto c = conexao.openCursor(instrucaoPorEntidade(sql), {db::Value(texto)});
        if (noEnunciado)
            *noEnunciado = true;
        return c;
    } catch (const DatabaseError &e) {
        // A derived table refuses unnamed or repeated columns: the rows are
        // then filtered as they come. Any other error is the statement's own.
        if (e.sqlCode() != -104)
            throw;
    }
    auto c = conexao.openCursor(sql);
    c->setFilter(db::RecordSet::fieldEquals(u"EMPRESA"_s, texto));
    return c;
}

db::Cursor &Execucao::SQL(const QString &sql, bool filtro)
{
    visao().processaEventos();
    m_cdsGeral.reset();
    m_cdsGeral = abreFiltrado(conexao(), sql, filtro, m_parametros.entidade);
    visao().mostraBarraLinhaOcupada();
    return *m_cdsGeral;
}

} // namespace vedev
