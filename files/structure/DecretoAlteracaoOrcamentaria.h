#pragma once
// "DecretoAlteracaoOrcamentaria.xml": every allocation change of the period,
// line by line, with its decree and the court's change type.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoDecretoAlteracaoOrcamentaria();

} // namespace vedev
