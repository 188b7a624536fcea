#pragma once
// Period of a reference: months, first and last day, subfolder and the
// file-type labels of the status list.
#include "generator/core/Referencia.h"

#include <QString>

namespace vedev {

struct Periodo {
    QString Mes1;   // "01".."12", empty for the budget
    QString Mes2;
    QString dtini;  // "dd/mm/yyyy", empty for the budget
    QString dtfim;
    int totalGeral = 0; // parts of the overall progress bar
};

bool anoBissexto(int ano);

// Period of a reference in the fiscal year `ano`.
Periodo periodoDaReferencia(const Referencia &referencia, int ano);

// "ORC_INICIAL" + separator for "00", otherwise "BIM" + code + year + separator.
QString pastaDaReferencia(const Referencia &referencia, int ano);

// File type of the first block ("Relacional", or "07ª Remessa" / "08ª Remessa").
QString tipoArquivoPrimeiroBloco(const Referencia &referencia);
// File type of the second block ("Orçamento", "03º Bimestre", "07ª Remessa", ...).
QString tipoArquivoSegundoBloco(const Referencia &referencia);

// The workstation's folder separator (backslash on Windows, slash elsewhere).
QChar separadorPasta();

} // namespace vedev
