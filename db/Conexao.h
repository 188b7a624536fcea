#pragma once
// The database connection settings read from TOLM.INI.
#include "base/Configuracao.h"
#include "db/Connection.h"

namespace vedev {

// The before-connect step: database location and client library from TOLM.INI,
// user and password at their defaults. When the client library cannot be
// loaded the error message is shown and *finalizarPrograma is set (the caller
// then fails to connect and ends). FileError when TOLM.INI is missing or
// unreadable; Error when it names no year ("Ano").
db::ConnectionParams ConexaoBeforeConnect(const Ambiente &ambiente = ambientePadrao(),
                                          bool *finalizarPrograma = nullptr);

// Whether the Firebird client library can be loaded (empty name: the platform's default).
bool bibliotecaClienteCarregavel(const QString &biblioteca);

} // namespace vedev
