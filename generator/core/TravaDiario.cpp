#include "generator/core/TravaDiario.h"

#include "base/Errors.h"
#include "base/Mensagem.h"
#include "generator/core/InstrucoesExecucao.h"
#include "generator/core/TransacaoUnica.h"

using namespace Qt::StringLiterals;

namespace vedev {

TravaDiario::TravaDiario(db::Connection &conexao, VisaoGeracao &visao, const Cancelamento &cancel, qint64 entidade,
                         std::function<void(const QString &)> erroAtualizacao, int limiteEspera)
    : m_conexao(conexao), m_visao(visao), m_cancel(cancel), m_entidade(entidade),
      m_erroAtualizacao(std::move(erroAtualizacao)), m_limiteEspera(limiteEspera)
{
}

void TravaDiario::ACERTA_ERRO()
{
    const db::Value entidade(m_entidade);
    executaEmUmaTransacao(m_conexao, m_visao, m_cancel, [&] {
        // Read under the row's lock: nobody changes it until this commits.
        db::RecordSet rs = m_conexao.query(instrucoes::leTravaDiario(), {entidade});
        rs.first();
        const db::Value lembrada = rs.eof() ? db::Value() : rs.value(u"TRAVADIARIO");
        if (!lembrada.isNull())
            m_conexao.execute(instrucoes::liberaTravaDiario(), {entidade});
        m_conexao.execute(instrucoes::acertaPlano());
        m_conexao.execute(instrucoes::acertaContasBancarias());
        m_conexao.execute(instrucoes::acertaDiario());
        if (!lembrada.isNull())
            m_conexao.execute(instrucoes::restauraTravaDiario(), {lembrada, entidade});
    }, m_limiteEspera);
}

void TravaDiario::TRAVA_DIARIO(const QDate &data)
{
    const db::Value dia(data);
    try {
        // The comparison is the statement's: a later lock committed meanwhile stays.
        executaEmUmaTransacao(m_conexao, m_visao, m_cancel, [&] {
            m_conexao.execute(instrucoes::avancaTravaDiario(), {dia, db::Value(m_entidade), dia});
        }, m_limiteEspera);
    } catch (const GeracaoCancelada &) {
        // The person gave up waiting: the lock keeps its value.
    } catch (const DatabaseError &e) {
        // A refused write keeps the old lock; the person is told why.
        if (m_erroAtualizacao)
            m_erroAtualizacao(e.message());
        else
            mostraMensagem(e.message(), u"Erro"_s, Icone::Erro);
    }
}

} // namespace vedev
