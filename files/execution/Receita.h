#pragma once
// Receita.xml: the revenue collected in each month up to the bimester, for
// every heading at every level, and the deduction headings of an entity of
// type 1. Reads the heading and deduction lists the revenue-heading file left
// in the run's state.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoReceita();

} // namespace vedev
