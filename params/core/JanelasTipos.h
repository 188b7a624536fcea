#pragma once
// The unit, bank-account and extra-budget type windows and their code list.
#include "params/core/DefinicaoJanela.h"

namespace vedev::params {

DefinicaoJanela definicaoUnidOrc();        // TFrmUnidOrc, "Tipo Unid.Orçam."
DefinicaoJanela definicaoContaBancaria();  // TFrmContaBancaria, "Tipo Conta Banc."
DefinicaoJanela definicaoExtra();          // TFrmExtra, "Tipo Ficha Extra"
DefinicaoJanela definicaoLocIdentificador(int tag); // TFrmLocIdentificador

} // namespace vedev::params
