#pragma once
// "ContaDisponibilidade.xml": the entity's cash and bank accounts with cash
// movements in the period, with their court type, classification and balances.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

const DefinicaoArquivo &arquivoContaDisponibilidade();

namespace disponibilidade {

// The court's statement for the reference (`original`, with the resource
// link as an outer join) and the one the file runs (`agrupada`): the same
// rows, the journal summed in one pass instead of once per cash movement.
QString original(const ParametrosGeracao &p);
QString agrupada(const ParametrosGeracao &p);

} // namespace disponibilidade

} // namespace vedev
