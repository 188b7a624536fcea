#pragma once
// The database data module: the program's one connection and the shared
// record sets the windows work through.
#include "db/Connection.h"
#include "db/RecordSet.h"

namespace vedev {

class TDM {
public:
    TDM();

    db::Connection Conexao;
    db::RecordSet CdsAux;     // auxiliary queries
    db::RecordSet CdsLog;     // the error log

    // Opens Conexao with the parameters of the before-connect step.
    void conecta(const db::ConnectionParams &params);
};

} // namespace vedev
