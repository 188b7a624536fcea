#pragma once
// "MovimentoContabil.xml": every journal line of the period for the entity,
// one record per debit and one per credit, with the number of the entry it
// belongs to, which the generator gives first (NumeracaoLancamentos).
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoMovimentoContabil();

} // namespace vedev
