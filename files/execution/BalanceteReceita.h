#pragma once
// BalanceteReceita.xml: the revenue trial balance (initial and updated budget,
// revenue of the bimester and of the year so far) for every heading at every
// level, and the deduction headings of an entity of type 1.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoBalanceteReceita();

} // namespace vedev
