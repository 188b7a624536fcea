#pragma once
// Faults of the classification, resource, creditor, plan, law and agreement
// files, planted after the year's movements so that a demo run shows every
// problem those files log.
#include "tools/demo/Municipio.h"

namespace vedev::demo {

void plantaFaltasEstrutura(Municipio &m);

} // namespace vedev::demo
