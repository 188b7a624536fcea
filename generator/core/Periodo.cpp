/*
 * Turns a reference and a fiscal year into its months, dates, output subfolder and status-list
 * labels, all as text built from the reference's number and code.
 */
#include "generator/core/Periodo.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vedev {

bool anoBissexto(int ano)
{
    // 2024 is leap, 1900 is not (divisible by 100 but not by 400), and 2000 is (divisible by 400).
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

Periodo periodoDaReferencia(const Referencia &referencia, int ano)
{
    // The budget has no months or dates, only its progress total of 14.
    if (referencia.ehOrcamento())
        return Periodo{QString(), QString(), QString(), QString(), 14};

    struct Linha { const char16_t *mes1, *mes2, *ini, *fim; int total; };
    // Indexed by the reference's number; the February end is decided below.
    static const Linha tabela[] = {
        {u"", u"", u"", u"", 14},
        {u"01", u"02", u"01/01/", u"", 27},
        {u"03", u"04", u"01/03/", u"30/04/", 27},
        {u"05", u"06", u"01/05/", u"30/06/", 27},
        {u"07", u"08", u"01/07/", u"31/08/", 27},
        {u"09", u"10", u"01/09/", u"31/10/", 27},
        {u"11", u"12", u"01/11/", u"31/12/", 27},
        {u"11", u"12", u"01/01/", u"31/12/", 19},
        {u"11", u"12", u"01/01/", u"31/12/", 18},
    };
    // numero() is 0..8 by Referencia's construction, which matches the nine rows; row 0 is never
    // reached here.
    const Linha &l = tabela[referencia.numero()];
    QString fim = QString::fromUtf16(l.fim);
    // Only the first bimester leaves the end empty. For 2024 it becomes 29/02/2024, and for 2023
    // it becomes 28/02/2023. Other rows just get the year appended: row 3 with 2023 gives
    // 01/05/2023 to 30/06/2023.
    if (fim.isEmpty())
        fim = anoBissexto(ano) ? u"29/02/"_s : u"28/02/"_s;
    const QString y = QString::number(ano);
    return Periodo{QString::fromUtf16(l.mes1), QString::fromUtf16(l.mes2), QString::fromUtf16(l.ini) + y, fim + y,
                   l.total};
}

QChar separadorPasta()
{
    return QDir::separator();
}

QString pastaDaReferencia(const Referencia &referencia, int ano)
{
    if (referencia.ehOrcamento())
        return u"ORC_INICIAL"_s + separadorPasta();
    // Bimester 3 of 2023 gives "BIM032023" plus the separator.
    return u"BIM"_s + referencia.codigo() + QString::number(ano) + separadorPasta();
}

QString tipoArquivoPrimeiroBloco(const Referencia &referencia)
{
    if (referencia.ehSetima() || referencia.ehOitava())
        return referencia.codigo() + u"ª"_s + u" Remessa"_s;
    return u"Relacional"_s;
}

QString tipoArquivoSegundoBloco(const Referencia &referencia)
{
    if (referencia.ehSetima() || referencia.ehOitava())
        return referencia.codigo() + u"ª"_s + u" Remessa"_s;
    if (referencia.ehOrcamento())
        return u"Orçamento"_s;
    return referencia.codigo() + u"º"_s + u" Bimestre"_s;
}

} // namespace vedev
