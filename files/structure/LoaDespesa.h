#pragma once
// LoaDespesa.xml of the budget remittance ("00"): the initial expense
// allocation spread over the twelve months.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoLoaDespesa();

} // namespace vedev
