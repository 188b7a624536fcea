#pragma once
// "BemAtivoImobilizado.xml": the year's movements of the fixed-asset register
// (acquisitions, revaluations and depreciation, write-offs).
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoBemAtivoImobilizado();

} // namespace vedev
