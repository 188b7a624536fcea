#pragma once
// The error environment of the program around its data module.
#include "errors/core/AmbienteErros.h"

#include <functional>

namespace vedev {

class TDM;

// Private connections and the reconnect both take their settings from
// `configuracao` (read again on every call; the program passes the
// before-connect step). The reconnect closes the data module's Conexao and
// opens it again. Ending the program stays a queued quit of the event loop.
AmbienteErros ambienteErrosDoPrograma(TDM &dm, std::function<db::ConnectionParams()> configuracao);

} // namespace vedev
