#pragma once
// The entity's journal lock (TABEMPRESA.TRAVADIARIO) around a run: the
// account-code correction at its start (ACERTA_ERRO) and the lock moved up to
// the period's end at its close (TRAVA_DIARIO, never backwards). Each is one
// transaction: other users never see the journal unlocked, and a run that
// dies half-way leaves the lock and the codes as they were.
#include "base/Cancelamento.h"
#include "db/Connection.h"
#include "generator/core/VisaoGeracao.h"

#include <QDate>
#include <functional>
#include <optional>

namespace vedev {

class TravaDiario {
public:
    // `erroAtualizacao` shows a refused write of the lock (the update-error
    // handler); the lock then keeps its old value. `limiteEspera`: seconds
    // the run waits for rows another user holds.
    TravaDiario(db::Connection &conexao, VisaoGeracao &visao, const Cancelamento &cancel, qint64 entidade,
                std::function<void(const QString &)> erroAtualizacao, int limiteEspera = 60);

    // Lifts the lock, corrects the bank-account heading's 18-digit code in the
    // chart, the bank accounts and the journal, and puts the lock back: all
    // or nothing. Errors (and GeracaoCancelada during a wait) are raised.
    void ACERTA_ERRO();
    // Moves the lock up to `data` unless the committed lock is already later.
    // Empty when done; otherwise why the lock could not be moved, in
    // Portuguese (a refused write is first shown by the update-error handler).
    std::optional<QString> TRAVA_DIARIO(const QDate &data);

    // What the person reads when the lock up to `data` was not moved.
    static QString textoNaoTravado(qint64 entidade, const QDate &data, const QString &motivo);

private:
    db::Connection &m_conexao;
    VisaoGeracao &m_visao;
    const Cancelamento &m_cancel;
    qint64 m_entidade;
    std::function<void(const QString &)> m_erroAtualizacao;
    int m_limiteEspera;
};

} // namespace vedev
