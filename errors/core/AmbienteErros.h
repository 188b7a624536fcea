#pragma once
// What the error translation needs from the program around it: the settings of
// the database connection (for the private connection it opens), a way to ask
// the program to end, a way to reconnect the main connection, and whether a
// debugger is attached. The program installs its own; tests install
// observers with AmbienteErrosEscopo. Core code stays free of widgets.
#include "base/Mensagem.h"
#include "db/Connection.h"

#include <QList>
#include <functional>

namespace vedev {

struct AmbienteErros {
    // Settings of the main connection, read again on every call; may throw.
    // Empty: there is no database to open a private connection to.
    std::function<db::ConnectionParams()> parametrosConexao;
    // Asks the program to end once the current event has returned.
    // Empty: a queued quit of the application's event loop.
    std::function<void()> encerraPrograma;
    // Closes and opens the main connection again (its set-up runs again).
    // Empty: there is no main connection, nothing happens.
    std::function<void()> reconecta;
    // Empty: asks the operating system.
    std::function<bool()> depuradorAnexado;
};

// The installed environment (an empty one when none was installed).
const AmbienteErros &ambienteErros();
void defineAmbienteErros(const AmbienteErros &a);

// Installs an environment for its lifetime and puts the previous one back after.
class AmbienteErrosEscopo {
public:
    explicit AmbienteErrosEscopo(const AmbienteErros &a);
    ~AmbienteErrosEscopo();
    AmbienteErrosEscopo(const AmbienteErrosEscopo &) = delete;
    AmbienteErrosEscopo &operator=(const AmbienteErrosEscopo &) = delete;
private:
    AmbienteErros m_anterior;
};

// What follows a message.
enum class AcaoErro { Nenhuma, EncerraPrograma, Reconecta };

struct RespostaErro {
    Mensagem mensagem;
    AcaoErro acao = AcaoErro::Nenhuma;
};

// The actions through the installed environment.
void pedeEncerramento();
bool depuradorAnexado();

// Operating system's answer (TracerPid on Linux, IsDebuggerPresent on Windows).
bool depuradorAnexadoSistema();

// Lets pending window messages be processed, then shows through the facade.
void mostraMensagemErro(const Mensagem &m);

} // namespace vedev
