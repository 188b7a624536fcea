#pragma once
// The suite's configuration file TOLM.INI, its named paths and the database
// connection settings; the generator's settings file TCETOPARAM.INI.
//
// Every function reads the files again on each call: nothing is cached.
#include "db/Connection.h"

#include <QChar>
#include <QString>
#include <functional>

namespace vedev {

// Where the program runs. Injected so that tests never touch the real program
// folder or the user's APPDATA.
struct Ambiente {
    QString pastaPrograma; // folder of the executable
    QString appData;       // value of APPDATA (empty on most non-Windows systems)
    QString arquivoIni;    // explicit TOLM.INI (vedev-gerar --config); empty = lookup
    QChar separador;       // workstation separator: native by default

    // Built from the running application: applicationDirPath, APPDATA, QDir::separator.
    static Ambiente doSistema();
};

// The environment used when none is passed: the one installed with
// defineAmbientePadrao, else Ambiente::doSistema().
Ambiente ambientePadrao();
// vedev-gerar installs its --config here once at start-up.
void defineAmbientePadrao(const Ambiente &ambiente);

// Runs once, on the first PastaIni call after it is set (installs the
// application's error handler).
void defineInstaladorTratador(std::function<void()> instalador);

// Folder, ending with the separator, where the named configuration file is read:
// the program's folder, or the per-user copy on terminal servers.
QString PastaIni(const QString &nome, bool forcaCopia, const Ambiente &ambiente = ambientePadrao());

// Full path of TOLM.INI as every reader opens it (the explicit file, or the
// file found in PastaIni's folder, its name compared without regard to case).
QString arquivoTolmIni(const Ambiente &ambiente = ambientePadrao());

// Path of the named folder or file of the suite ("D", "B", "TD", ...; any case).
// FileError when TOLM.INI is missing or unreadable, or when a folder that must
// exist cannot be created; ConversionError when the code needs year arithmetic
// and "Ano" is not a number. An unknown code gives empty text with a server.
QString CaminhoPadrao(const QString &codigo, const Ambiente &ambiente = ambientePadrao());

// The before-connect step: database location and client library from TOLM.INI,
// user and password at their defaults. When the client library cannot be
// loaded the error message is shown and *finalizarPrograma is set (the caller
// then fails to connect and ends). FileError when TOLM.INI is missing or
// unreadable; Error when it names no year ("Ano").
db::ConnectionParams ConexaoBeforeConnect(const Ambiente &ambiente = ambientePadrao(),
                                          bool *finalizarPrograma = nullptr);

// Whether the Firebird client library can be loaded (empty name: the platform's default).
bool bibliotecaClienteCarregavel(const QString &biblioteca);

// The path in folder of the file named nome, its name compared without regard
// to case; folder + nome when there is none. folder ends with a separator.
QString localizaArquivo(const QString &pasta, const QString &nome);

// Generator settings: TCETOPARAM.INI in the year's data folder (code "D"),
// section "PCETO".
struct ParametrosPCETO {
    QString caminho; // "CAMINHO": output folder last used
    QString unidade; // "UNIDADE": position of the entity last chosen, as written
};
ParametrosPCETO lePCETO(const QString &pastaD);
// FileError when the file cannot be written.
void gravaPCETO(const QString &pastaD, const QString &caminho, int unidade);

} // namespace vedev
