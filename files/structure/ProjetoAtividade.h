#pragma once
// "ProjetoAtividade.xml": the projects and activities of the budget lines
// (and of carried-over commitments), with the entity's kind as identifier.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoProjetoAtividade();

} // namespace vedev
