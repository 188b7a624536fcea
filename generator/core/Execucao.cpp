#include "generator/core/Execucao.h"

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
}

db::RecordSet &Execucao::SQL(const QString &sql, bool filtro)
{
    visao().processaEventos();
    m_cdsGeral.clearFilter();
    m_cdsGeral.close();
    conexao().query(sql, m_cdsGeral);
    if (filtro && m_parametros.entidade != 0)
        m_cdsGeral.setFilter(db::RecordSet::fieldEquals(u"EMPRESA"_s, m_parametros.Entidade()));
    m_cdsGeral.first();
    visao().mostraBarraLinha(m_cdsGeral.recordCount());
    return m_cdsGeral;
}

} // namespace vedev
