#pragma once
// Checks across the files of one remittance: codes that must exist in their
// own file, settlements and payments that must point at a known commitment,
// and totals that must agree exactly.
#include "conferencia/core/Achado.h"
#include "conferencia/core/LeituraArquivo.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace vedev::conferencia {

struct Remessa {
    QMap<QString, ArquivoLido> arquivos; // by file name; only files read to their end
    QStringList esperados;                // the files the reference carries
    int ano = 0;                          // fiscal year, 0 when unknown
    int mesInicial = 0;                   // first month of the period, 0 for the budget
    int mesFinal = 0;

    const ArquivoLido *arquivo(const QString &nome) const;
};

void confereReferencias(const Remessa &r, Resultado &res);
void confereEmpenhos(const Remessa &r, Resultado &res);
void confereTotais(const Remessa &r, Resultado &res);

// Amount text "-123.45" in cents; false when it is not one.
bool centavos(const QString &v, qint64 &saida);
QString textoCentavos(qint64 c);

} // namespace vedev::conferencia
