/*
 * Builds the program's error environment, whose reconnect reads the settings again and reopens the
 * data module's connection.
 */
#include "app/core/AmbienteErrosPrograma.h"

#include "app/core/TDM.h"

namespace vedev {

AmbienteErros ambienteErrosDoPrograma(TDM &dm, std::function<db::ConnectionParams()> configuracao)
{
    AmbienteErros a;
    a.parametrosConexao = configuracao;
    a.reconecta = [&dm, configuracao] { dm.conecta(configuracao()); };
    return a;
}

} // namespace vedev
