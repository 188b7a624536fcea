#pragma once
// ContaReceitaOrcamentaria.xml: the revenue headings of the remittance. Also
// leaves, for the later revenue files of the run, the heading list (cdsVer)
// and the deduction list (cdsContas9), and saves the deduction list as
// RECEITAS_9_TO.XML in the auxiliary-tables folder.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoContaReceita();

} // namespace vedev
