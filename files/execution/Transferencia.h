#pragma once
// "Transferencia.xml": the transfers between the entity's bank and cash
// accounts made in the bimester.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoTransferencia();

} // namespace vedev
