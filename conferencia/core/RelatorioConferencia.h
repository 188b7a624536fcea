#pragma once
// The pre-flight's findings as a report: one line per finding, grouped by
// file, then the checks that were not made and the totals.
#include "conferencia/core/Achado.h"
#include "report/Relatorio.h"

namespace vedev::conferencia {

Relatorio relatorioConferencia(const Resultado &resultado);

} // namespace vedev::conferencia
