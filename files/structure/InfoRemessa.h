#pragma once
// "InfoRemessa.xml": the remittance header, one record.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoInfoRemessa();

} // namespace vedev
