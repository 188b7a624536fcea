#pragma once
// Period of a reference: months, first and last day, subfolder and the
// file-type labels of the status list.
#include <QString>
#include <optional>

namespace vedev {

struct Periodo {
    QString Mes1;   // "01".."12", empty for the budget
    QString Mes2;
    QString dtini;  // "dd/mm/yyyy", empty for the budget
    QString dtfim;
    int totalGeral = 0; // parts of the overall progress bar
};

bool anoBissexto(int ano);

// Period of a reference code ("00".."08") in the fiscal year `ano` (four digits).
// nullopt for an unknown code. Raises ConversionError when `ano` is not a number
// and the code needs it.
std::optional<Periodo> periodoDaReferencia(const QString &bim, const QString &ano);

// "ORC_INICIAL" + separator for "00", otherwise "BIM" + code + year + separator.
QString pastaDaReferencia(const QString &bim, const QString &ano);

// File type of the first block ("Relacional", or "07ª Remessa" / "08ª Remessa").
QString tipoArquivoPrimeiroBloco(const QString &bim);
// File type of the second block ("Orçamento", "03º Bimestre", "07ª Remessa", ...).
QString tipoArquivoSegundoBloco(const QString &bim);

// The workstation's folder separator (backslash on Windows, slash elsewhere).
QChar separadorPasta();

} // namespace vedev
