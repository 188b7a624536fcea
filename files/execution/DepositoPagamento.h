#pragma once
// "DepositoPagamento.xml": the amounts withheld from the year's budget
// payments, per payment order, from January to the end of the bimester.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoDepositoPagamento();

} // namespace vedev
