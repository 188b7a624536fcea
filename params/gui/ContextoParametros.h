#pragma once
// What the parameter windows take from the program around them: the
// connection, the auxiliary-tables folder, and the report preview and the
// wait window, which live on a higher floor.
#include "base/Configuracao.h"
#include "db/Connection.h"
#include "report/Relatorio.h"

#include <exception>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace vedev::params {

struct ContextoParametros {
    db::Connection *conexao = nullptr;
    Ambiente ambiente = ambientePadrao(); // where "TD" (auxiliary tables) is looked up
    // Shows a report in the preview; empty: the report is not shown.
    std::function<void(const Relatorio &, QWidget *)> visualizaRelatorio;
    // Shows the wait window until the returned token is dropped; empty: none.
    std::function<std::shared_ptr<void>(QWidget *, const QString &)> aguarde;
    // The database-error translation of refused writes (empty: the error's text).
    std::function<void(const QString &)> traduzErroAtualizacao;
    // The program's handler of errors escaping a window's event (empty: the error's text).
    std::function<void(std::exception_ptr, const QObject *)> trataExcecao;
};

// Runs a window's handler; whatever it raises goes to the context's handler,
// never on into the event loop. True when f finished.
bool executaGuardado(const ContextoParametros &ctx, const std::function<void()> &f, const QObject *origem);

} // namespace vedev::params
