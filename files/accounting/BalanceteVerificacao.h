#pragma once
// "BalanceteVerificacao.xml": the entity's trial balance in the court's chart
// of accounts, one record per account with a balance or a movement; two
// trial balances (events up to 33 and up to 34) for the closing remittances.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoBalanceteVerificacao();

namespace balancete {

// Pass 1, or 2 for the second trial balance of the closing remittances.
int passos(const ParametrosGeracao &p);

// The statements of a pass: levels 1 to 9 (`segunda` false) or 10 and 11.
// `original` is the court's form, one UNION member per level summing the
// journal with correlated sub-selects; `agrupada` returns the same rows from
// one grouped pass over the journal, and is what the file runs.
QString original(const ParametrosGeracao &p, int passo, bool segunda);
QString agrupada(const ParametrosGeracao &p, int passo, bool segunda);

} // namespace balancete

} // namespace vedev
