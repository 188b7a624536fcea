#pragma once
// "Precatorio.xml": the court-ordered debts, always without records.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoPrecatorio();

} // namespace vedev
