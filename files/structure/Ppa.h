#pragma once
// "Ppa.xml": the multi-year plan of the chosen entity, physical and
// financial targets of its four years with the changes in force before the
// fiscal year.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoPpa();

} // namespace vedev
