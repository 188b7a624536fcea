#pragma once
// Database work that must land whole or not at all, in the suite's shared
// database: one transaction, committed when the work returns. A row another
// user holds makes it wait, and the person is told; "Cancelar" (or Ctrl-C)
// ends the wait, and a wait longer than the limit stops with the conflict.
#include "base/Cancelamento.h"
#include "base/Errors.h"
#include "db/Connection.h"
#include "generator/core/VisaoGeracao.h"

#include <functional>

namespace vedev {

inline const QString kTextoEspera = QStringLiteral("Aguardando a liberação de registros em uso por outro usuário…");

// A wait on a row of another transaction: timed out, or that transaction
// committed a change to the row while this one waited.
bool ehEsperaPorLinha(const DatabaseError &e);

// Runs `trabalho` in a transaction of its own and commits it. While a row it
// needs is held by another transaction the work is rolled back and tried
// again, the view showing kTextoEspera; the cancel flag ends the wait with
// GeracaoCancelada; after `limiteSegundos` of waiting a DatabaseError of the
// update conflict (335544451) is raised. Any other error rolls back and is
// raised as it came. `trabalho` may therefore run more than once: it must
// read what it needs inside the transaction.
void executaEmUmaTransacao(db::Connection &conexao, VisaoGeracao &visao, const Cancelamento &cancel,
                           const std::function<void()> &trabalho, int limiteSegundos = 60);

} // namespace vedev
