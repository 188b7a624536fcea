/*
 * Constructs the data module and reconnects it, closing any open connection before opening with
 * new parameters.
 */
#include "app/core/TDM.h"

namespace vedev {

TDM::TDM() : CdsAux(QStringLiteral("CdsAux")), CdsLog(QStringLiteral("CdsLog")) {}

void TDM::conecta(const db::ConnectionParams &params)
{
    if (Conexao.isOpen())
        Conexao.close();
    Conexao.open(params);
}

} // namespace vedev
