#pragma once
// "Orgao.xml": the organs (the entities of TABEMPRESA).
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoOrgao();

} // namespace vedev
