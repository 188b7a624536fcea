/*
 * Runs the entity's journal-lock work in two transactions through executaEmUmaTransacao, using the
 * connection, view, cancel flag and wait limit kept from construction. ACERTA_ERRO reads the lock
 * while holding its row, clears it if set, runs the three code corrections and writes the same
 * value back. TRAVA_DIARIO moves the lock forward and turns each kind of failure into a Portuguese
 * reason. textoNaoTravado wraps such a reason into the full notice.
 */
#include "generator/run/TravaDiario.h"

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
    // The entity id is wrapped once and bound to the read and to both writes.
    const db::Value entidade(m_entidade);
    executaEmUmaTransacao(m_conexao, m_visao, m_cancel, [&] {
        // Read under the row's lock: nobody changes it until this commits.
        db::RecordSet rs = m_conexao.query(instrucoes::leTravaDiario(), {entidade});
        rs.first();
        // A missing row and a null TRAVADIARIO both count as unlocked, so nothing is lifted and
        // nothing is restored.
        const db::Value lembrada = rs.eof() ? db::Value() : rs.value(u"TRAVADIARIO");
        if (!lembrada.isNull())
            m_conexao.execute(instrucoes::liberaTravaDiario(), {entidade});
        // The three corrections share the lift's transaction, so a failure in any of them also
        // undoes the lift.
        m_conexao.execute(instrucoes::acertaPlano());
        m_conexao.execute(instrucoes::acertaContasBancarias());
        m_conexao.execute(instrucoes::acertaDiario());
        // The value written back is the one read above, not a new date.
        if (!lembrada.isNull())
            m_conexao.execute(instrucoes::restauraTravaDiario(), {lembrada, entidade});
    }, m_limiteEspera);
}

std::optional<QString> TravaDiario::TRAVA_DIARIO(const QDate &data)
{
    const db::Value dia(data);
    try {
        // The comparison is the statement's: a later lock committed meanwhile stays.
        executaEmUmaTransacao(m_conexao, m_visao, m_cancel, [&] {
            // The date is bound twice: once as the new value and once for the statement's
            // comparison with the committed lock.
            m_conexao.execute(instrucoes::avancaTravaDiario(), {dia, db::Value(m_entidade), dia});
        }, m_limiteEspera);
        return std::nullopt;
    } catch (const GeracaoCancelada &) {
        return u"A espera pelo registro da entidade, em uso por outro usuário, foi cancelada."_s;
    } catch (const DatabaseError &e) {
        // A wait that ran out is no refused write: the handler's text for it
        // would announce the program's end.
        if (ehEsperaPorLinha(e))
            return u"O registro da entidade ficou em uso por outro usuário por mais de "_s
                + QString::number(m_limiteEspera) + u" segundos."_s;
        // With no handler the refused write goes to a plain error box; either way the caller gets
        // the same short reason.
        if (m_erroAtualizacao)
            m_erroAtualizacao(e.message());
        else
            mostraMensagem(e.message(), u"Erro"_s, Icone::Erro);
        return u"O banco de dados recusou a gravação da data de trava."_s;
    }
}

QString TravaDiario::textoNaoTravado(qint64 entidade, const QDate &data, const QString &motivo)
{
    // The date is formatted dd/MM/yyyy, and the heading, reason and advice are joined with
    // carriage returns, as the other messages here are.
    return u"O diário da entidade "_s + QString::number(entidade) + u" NÃO foi travado até "_s
        + data.toString(u"dd/MM/yyyy"_s) + u"!\r"_s + motivo
        + u"\rTrave o diário até essa data no Módulo Diário/Razão, ou gere a remessa novamente "_s
          u"quando o registro da entidade estiver livre."_s;
}

} // namespace vedev
