#pragma once
// "PagamentoFinanceiro.xml": per payment order, the bank or cash account the
// year's budget payments of the bimester left from, with the cheque or
// transfer document.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoPagamentoFinanceiro();

} // namespace vedev
