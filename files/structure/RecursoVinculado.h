#pragma once
// "RecursoVinculado.xml": the court's resource codes registered for the
// fiscal year, plus the synthetic source "000000000".
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoRecursoVinculado();

} // namespace vedev
