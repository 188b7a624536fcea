#pragma once
// "Convenio.xml": the agreements the chosen entity signed in the period.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoConvenio();

} // namespace vedev
