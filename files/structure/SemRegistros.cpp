/*
 * Creates the file and finishes it at once with zero records; semInstrucoes returns no
 * instructions.
 */
#include "files/structure/SemRegistros.h"

#include "generator/core/ArquivoEmAndamento.h"

namespace vedev {

void geraSemRegistros(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    arquivo.finaliza(0);
}

QStringList semInstrucoes(const ParametrosGeracao &)
{
    return {};
}

} // namespace vedev
