#pragma once
// The opening the function, subfunction and programme files share outside
// the budget: every row carries the chosen entity's number and CNPJ, so the
// entity filter keeps the codes of every entity's budget lines.
#include "generator/core/ParametrosGeracao.h"

#include <QString>

namespace vedev {

QString inicioClassificacao(const ParametrosGeracao &p);

} // namespace vedev
