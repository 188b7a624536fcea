#pragma once
// "LeiOrcamentaria.xml": the plan, guidelines and budget laws of the budget
// remittance, with the authorised percentage of additional credit and the
// latest plan change law.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoLeiOrcamentaria();

} // namespace vedev
