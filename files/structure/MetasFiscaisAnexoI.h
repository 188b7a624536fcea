#pragma once
// "MetaFiscalAnexoI.xml": the fiscal targets of the budget guidelines
// (LDOMETAS.XML of the year's data folder), one record.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoMetasFiscaisAnexoI();

} // namespace vedev
