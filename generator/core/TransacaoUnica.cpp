/*
 * Retries a unit of database work in fresh short-timeout transactions while it keeps meeting rows
 * locked by others, showing a wait message through the view. It ends when the work commits, fails
 * another way, is cancelled or runs past the limit.
 */
#include "generator/core/TransacaoUnica.h"

#include "base/Errors.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace vedev {

bool ehEsperaPorLinha(const DatabaseError &e)
{
    switch (e.kind()) {
    case DbErrorKind::LockTimeout:
    case DbErrorKind::UpdateConflict:
    case DbErrorKind::Deadlock:
    case DbErrorKind::LockConflict:
        return true;
    default:
        return false;
    }
}

void executaEmUmaTransacao(db::Connection &conexao, VisaoGeracao &visao, const Cancelamento &cancel,
                           const std::function<void()> &trabalho, int limiteSegundos)
{
    // Short lock timeouts keep the wait responsive to "Cancelar".
    constexpr int kPassoSegundos = 1;
    QElapsedTimer relogio;
    relogio.start();
    bool esperando = false;
    // Hides the wait message on every way out, return or throw, but only if it was shown.
    struct Oculta {
        VisaoGeracao &v;
        bool &esperando;
        ~Oculta()
        {
            if (esperando)
                v.ocultaEspera();
        }
    } oculta{visao, esperando};

    for (;;) {
        try {
            db::Transaction transacao(conexao, kPassoSegundos);
            trabalho();
            transacao.commit();
            return;
        } catch (const DatabaseError &e) {
            if (!ehEsperaPorLinha(e))
                throw;
            if (!esperando) {
                visao.mostraEspera(kTextoEspera);
                esperando = true;
            }
            // Events are handled before the cancel flag is read, so input that arrives during the
            // wait counts at once.
            visao.processaEventos();
            if (cancel.ativo())
                throw GeracaoCancelada();
            // The 64-bit product avoids int overflow; the default of 60 gives 60000 ms. The raised
            // error keeps the last message and statement.
            if (relogio.elapsed() >= qint64(limiteSegundos) * 1000) {
                DatabaseError conflito(335544451, -913, e.message());
                conflito.attachStatement(e.statement());
                throw conflito;
            }
        }
    }
}

} // namespace vedev
