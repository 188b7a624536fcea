#pragma once
// What the revenue files of the remittance need beyond the budget revenue
// the structure step creates: headings at every level (imported synthetic
// ones down to level 9, local analytic ones at level 10), the suite's own
// deduction headings beginning with 9, and the faults the revenue files
// report.
#include "tools/demo/Municipio.h"

namespace vedev::demo {

// Runs after the revenue budget lines exist and before the movements, so
// that the lines added here get their monthly revenue and its journal.
void completaReceitasSicap(Municipio &m);

} // namespace vedev::demo
