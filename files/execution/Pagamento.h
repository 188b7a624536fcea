#pragma once
// "Pagamento.xml": the payments of the bimester, one record per payment
// order and commitment, with their annulments and the carried-over ones.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoPagamento();

} // namespace vedev
