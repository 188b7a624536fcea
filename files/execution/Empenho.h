#pragma once
// "Empenho.xml": the commitment movements of the bimester (the year's own and
// the carried-over ones) with their classification, creditor and numbers.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoEmpenho();

} // namespace vedev
