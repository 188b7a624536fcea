#pragma once
// "AlteracaoLei.xml": the laws that changed the budget or the plan in the period.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoAlteracaoLei();

} // namespace vedev
