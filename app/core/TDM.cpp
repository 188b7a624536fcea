#include "app/core/TDM.h"

namespace vedev {

TDM::TDM()
    : CdsGeral(QStringLiteral("CdsGeral")), CdsAux(QStringLiteral("CdsAux")),
      cdsVer(QStringLiteral("cdsVer")), cdsQr1(QStringLiteral("cdsQr1")),
      CdsEntidade(QStringLiteral("CdsEntidade")), CdsCliente(QStringLiteral("CdsCliente")),
      CdsXml(QStringLiteral("CdsXml")), CdsLog(QStringLiteral("CdsLog"))
{
}

void TDM::conecta(const db::ConnectionParams &params)
{
    if (Conexao.isOpen())
        Conexao.close();
    Conexao.open(params);
}

} // namespace vedev
