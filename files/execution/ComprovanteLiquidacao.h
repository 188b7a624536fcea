#pragma once
// "ComprovanteLiquidacao.xml": the supporting document of each positive
// settlement of the year's own budget, with the invoice checks.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoComprovanteLiquidacao();

} // namespace vedev
