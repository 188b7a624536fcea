#pragma once
// The suite's configuration file TOLM.INI, its named paths and the database
// generator's settings file TCETOPARAM.INI.
//
// Every function reads the files again on each call: nothing is cached.

#include <QChar>
#include <QString>
#include <functional>

namespace vedev {

// Where the program runs. Injected so that tests never touch the real program
// folder or the user's APPDATA.
struct Ambiente {
    QString pastaPrograma; // folder of the executable (of its TOLM.INI when installed: PastasPrograma.h)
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

// Blank after trimming as the suite trims: every character up to the space.
bool emBranco(const QString &s);
// Without the characters up to the space at both ends.
QString aparado(const QString &s);

class IniFile;
// TOLM.INI read for a named path or the connection. Missing, it would give
// relative paths that point nowhere: FileError with a clear message.
IniFile carregaTolm(const QString &arquivo);

} // namespace vedev
