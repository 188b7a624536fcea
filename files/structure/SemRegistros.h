#pragma once
// Files this system always sends without records: started and finished at
// once, so the status list shows "Arquivo sem Registros" and the file holds
// the header and an empty "Sicap" element.
#include "generator/core/DefinicaoArquivo.h"

namespace vedev {

void geraSemRegistros(Execucao &execucao, const DefinicaoArquivo &definicao);
QStringList semInstrucoes(const ParametrosGeracao &);

} // namespace vedev
