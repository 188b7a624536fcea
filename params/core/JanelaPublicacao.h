#pragma once
// Publication dates of the fiscal reports (RGF and RREO).
#include "params/core/DefinicaoJanela.h"

namespace vedev::params {

DefinicaoJanela definicaoPublicacao(); // TFrmPublicacao, "Publ. RGF/RREO"

} // namespace vedev::params
