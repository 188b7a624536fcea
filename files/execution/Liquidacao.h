#pragma once
// "Liquidacao.xml": the settlements and settlement annulments of the
// bimester, of the year's own budget and of the carried-over commitments.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoLiquidacao();

} // namespace vedev
