#pragma once
// LoaReceita.xml of the budget remittance ("00"): the budgeted revenue of
// every heading at every level, with the deduction headings of an entity of type 1.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoLoaReceita();

} // namespace vedev
