#pragma once
// "ReceitaDespesaExtraOrcamentaria.xml": the extra-budget payments and
// receipts of the bimester, merged by resource, number, account, side, kind
// and movement type.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoReceitaDespesaExtraOrcamentaria();

} // namespace vedev
