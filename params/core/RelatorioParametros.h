#pragma once
// The listing a parameter window prints ("Imprimir"): its title, the grid's
// columns and every row shown, on the banded renderer.
#include "params/core/DefinicaoJanela.h"
#include "report/Relatorio.h"

namespace vedev::params {

// Landscape when the columns need more than a portrait page.
Relatorio relatorioDaJanela(const DefinicaoJanela &def, const db::RecordSet &rs);

} // namespace vedev::params
