/*
 * Defines Precatorio.xml with one placeholder field and hands generation to geraSemRegistros and
 * semInstrucoes, so no query runs and the file is finished empty.
 */
#include "files/structure/Precatorio.h"

#include "files/structure/SemRegistros.h"

using namespace Qt::StringLiterals;

namespace vedev {

const DefinicaoArquivo &arquivoPrecatorio()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"Precatorio"_s,
        .arquivo = u"Precatorio.xml"_s,
        .campos = {{.elemento = u"teste"_s, .largura = 1}},
        .gera = &geraSemRegistros,
        .instrucoes = &semInstrucoes,
    };
    return definicao;
}

} // namespace vedev
