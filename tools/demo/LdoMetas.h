#pragma once
// The budget-guidelines module's fiscal-targets file, LDOMETAS.XML.
#include <QString>

namespace vedev::demo {

// Writes the eight annual targets (keys "1" to "8") of the year as a data
// packet with COD, DESCRICAO, VCRRA (current value), VCONST (constant
// value) and PPIB (% of the state GDP). escala multiplies the amounts.
void gravaMetasFiscais(const QString &arquivo, int ano, int escala);

} // namespace vedev::demo
