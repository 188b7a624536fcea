#pragma once
// The main window's parameter buttons: each opens its window modally over
// the main window, never while a generation runs.
#include "params/gui/ContextoParametros.h"

#include <functional>

namespace vedev {

class TFrmPrincipalVEDEV2014;

// The context the parameter windows get in the program: the main connection,
// the program's environment, the report preview and the wait window.
params::ContextoParametros contextoDoPrograma(db::Connection &conexao);

void ligaJanelasDeParametros(TFrmPrincipalVEDEV2014 &principal, params::ContextoParametros &ctx,
                             std::function<bool()> geracaoEmAndamento);

extern const QString kMensagemGeracaoEmAndamento;

} // namespace vedev
