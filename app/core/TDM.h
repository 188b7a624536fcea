#pragma once
// The database data module: the program's one connection and the shared
// record sets every window and the run work through.
#include "db/Connection.h"
#include "db/RecordSet.h"

namespace vedev {

class TDM {
public:
    TDM();

    db::Connection Conexao;
    db::RecordSet CdsGeral;   // the generator's query routine
    db::RecordSet CdsAux;     // auxiliary queries
    db::RecordSet cdsVer;
    db::RecordSet cdsQr1;
    db::RecordSet CdsEntidade;
    db::RecordSet CdsCliente;
    db::RecordSet CdsXml;     // fiscal-targets file
    db::RecordSet CdsLog;     // the error log

    // Opens Conexao with the parameters of the before-connect step.
    void conecta(const db::ConnectionParams &params);
};

} // namespace vedev
