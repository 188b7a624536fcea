#pragma once
// How vedev-gerar ends: its exit codes, the run's outcome as one of them, a
// row of the error log as one line, and an environment failure told in
// Portuguese.
#include "generator/core/LogErros.h"
#include "generator/run/Gerador.h"

#include <exception>

namespace vedev {

enum Saida : int {
    SaidaSucesso = 0,
    SaidaIndicativos = 1,
    SaidaImpeditivos = 2,
    SaidaInterrompida = 3,
    SaidaAmbiente = 4,
    SaidaCancelada = 130,
};

// "Impeditivo<TAB>file<TAB>problem<TAB>correction"; line breaks inside a text become blanks.
QString linhaDoLog(const LinhaLog &l);

// The Portuguese text of an environment failure, as the window's handler would show it.
void mostraFalha(std::exception_ptr e);

int codigoSaida(Gerador::Resultado r);

} // namespace vedev
