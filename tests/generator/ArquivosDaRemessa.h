#pragma once
// The files a run of a reference writes with the generators built into this
// program, in calling order: what the whole-run tests expect as the table
// grows one generator at a time.
#include "generator/run/TabelaGeradores.h"

#include <QStringList>

namespace vedev::test {

inline QStringList arquivosDaRemessa(const Referencia &r)
{
    QStringList arquivos;
    for (Bloco b : {Bloco::Primeiro, Bloco::Segundo})
        for (const EntradaGerador &e : geradoresDaReferencia(r, b))
            arquivos << e.definicao().arquivo;
    return arquivos;
}

} // namespace vedev::test
