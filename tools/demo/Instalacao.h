#pragma once
// The demo installation's folders and configuration file.
#include "db/Connection.h"

#include <QString>

namespace vedev::demo {

struct Instalacao {
    QString pasta;        // absolute, ending with the separator
    QString tolmIni;      // pasta + "TOLM.INI"
    QString pastaDados;   // pasta + "ARQ<ano>/"
    QString pastaTabdef;  // pasta + "TABDEF/"
    QString banco;        // pastaDados + "TOLM<ano>.FDB"
};

// Prepares the folder: refuses a folder with anything in it unless
// substituir, which removes the demo's own files of an earlier run
// (TOLM.INI, ARQ<ano> and TABDEF) and leaves anything else there.
// Error (Portuguese) when refused or when a folder cannot be made.
Instalacao preparaPasta(const QString &pasta, int ano, bool substituir);

// Writes TOLM.INI (section TOLM: a local database, no server, the year) and
// checks that the program's own path rules lead to the database created here.
void gravaTolmIni(const Instalacao &inst, int ano);

// The connection the program itself would make from that TOLM.INI.
db::ConnectionParams parametrosDoPrograma(const Instalacao &inst);

} // namespace vedev::demo
