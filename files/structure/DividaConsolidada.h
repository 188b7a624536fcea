#pragma once
// "DividaConsolidada.xml": the consolidated debt, always without records.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoDividaConsolidada();

} // namespace vedev
