#pragma once
// What the expense execution files need beyond the year's ordinary cycle:
// payment orders that pay several commitments, advances and their returns,
// a reservation ('RD') with its annulment, cancellations of carried-over
// commitments, payment annulments, extra-budget payments in January, cash
// payment vouchers, and the faults the files log.
#include "tools/demo/Municipio.h"

namespace vedev::demo {

// Runs after the year's movements were written (their rows are in the database).
void criaExecucaoDespesa(Municipio &m);

} // namespace vedev::demo
