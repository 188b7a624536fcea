#pragma once
// "BalanceteDespesa.xml": the expense trial balance, one record per budget
// classification and court resource code of the year's own budget lines.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoBalanceteDespesa();

} // namespace vedev
