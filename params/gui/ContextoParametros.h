#pragma once
// What the parameter windows take from the program around them: the
// connection, the auxiliary-tables folder, and the report preview and the
// wait window, which live on a higher floor.
#include "base/Configuracao.h"
#include "db/Connection.h"
#include "report/Relatorio.h"

#include <functional>
#include <memory>

class QWidget;

namespace vedev::params {

struct ContextoParametros {
    db::Connection *conexao = nullptr;
    Ambiente ambiente = ambientePadrao(); // where "TD" (auxiliary tables) is looked up
    // Shows a report in the preview; empty: the report is not shown.
    std::function<void(const Relatorio &, QWidget *)> visualizaRelatorio;
    // Shows the wait window until the returned token is dropped; empty: none.
    std::function<std::shared_ptr<void>(QWidget *, const QString &)> aguarde;
};

} // namespace vedev::params
