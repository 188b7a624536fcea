#pragma once
// "Programa.xml": the programmes the budget uses, with objective and target
// public (an empty one is an indicative error).
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoPrograma();

} // namespace vedev
