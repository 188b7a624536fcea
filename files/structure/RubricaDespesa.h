#pragma once
// "RubricaDespesa.xml": every valid expense heading with its level.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoRubricaDespesa();

} // namespace vedev
