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
    void TRAVA_DIARIO(const QDate &data);

private:
    db::Connection &m_conexao;
    VisaoGeracao &m_visao;
    const Cancelamento &m_cancel;
    qint64 m_entidade;
    std::function<void(const QString &)> m_erroAtualizacao;
    int m_limiteEspera;
};

} // namespace vedev
