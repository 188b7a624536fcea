#pragma once
// What the accounting files need beyond the year's execution: control
// accounts, entries of the closing event ranges, and the faults their
// generators log.
#include "tools/demo/Municipio.h"

namespace vedev::demo {

// Before the closing: guarantees in the control accounts, adjustments of
// events 30 to 32, bank accounts with missing court parameters or codes,
// asset units without codes, and journal lines on accounts the court's chart
// lacks.
void criaContabilidade(Municipio &m);

} // namespace vedev::demo
