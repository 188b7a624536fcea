#pragma once
// "UnidadeOrcamentaria.xml": the budget units of the expense budget lines
// (of the initial budget and the multi-year plan for "00").
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoUnidade();

} // namespace vedev
