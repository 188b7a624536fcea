#pragma once
// "Credor.xml": the creditors of the period's commitments and of the
// commitments carried over, once each by CPF or CNPJ, with the documents'
// check digits verified.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoCredor();

} // namespace vedev
