#pragma once
// "SubFuncao.xml": the subfunctions the budget uses.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoSubFuncao();

} // namespace vedev
