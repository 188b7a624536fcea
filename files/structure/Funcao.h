#pragma once
// "Funcao.xml": the government functions the budget uses.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoFuncao();

} // namespace vedev
