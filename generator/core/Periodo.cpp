#include "generator/core/Periodo.h"

#include "base/Errors.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vedev {

bool anoBissexto(int ano)
{
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

std::optional<Periodo> periodoDaReferencia(const QString &bim, const QString &ano)
{
    if (bim == u"00"_s)
        return Periodo{QString(), QString(), QString(), QString(), 14};

    struct Linha { const char16_t *codigo, *mes1, *mes2, *ini, *fim; int total; };
    // %1 is the year; the February end is decided below.
    static const Linha tabela[] = {
        {u"01", u"01", u"02", u"01/01/", u"", 27},
        {u"02", u"03", u"04", u"01/03/", u"30/04/", 27},
        {u"03", u"05", u"06", u"01/05/", u"30/06/", 27},
        {u"04", u"07", u"08", u"01/07/", u"31/08/", 27},
        {u"05", u"09", u"10", u"01/09/", u"31/10/", 27},
        {u"06", u"11", u"12", u"01/11/", u"31/12/", 27},
        {u"07", u"11", u"12", u"01/01/", u"31/12/", 19},
        {u"08", u"11", u"12", u"01/01/", u"31/12/", 18},
    };
    for (const Linha &l : tabela) {
        if (bim != QStringView(l.codigo))
            continue;
        QString fim = QString::fromUtf16(l.fim);
        if (fim.isEmpty()) {
            bool ok = false;
            const int y = ano.trimmed().toInt(&ok);
            if (!ok)
                throw ConversionError(u"'"_s + ano + u"' não é um ano válido"_s);
            fim = anoBissexto(y) ? u"29/02/"_s : u"28/02/"_s;
        }
        return Periodo{QString::fromUtf16(l.mes1), QString::fromUtf16(l.mes2),
                       QString::fromUtf16(l.ini) + ano, fim + ano, l.total};
    }
    return std::nullopt;
}

QChar separadorPasta()
{
    return QDir::separator();
}

QString pastaDaReferencia(const QString &bim, const QString &ano)
{
    if (bim == u"00"_s)
        return u"ORC_INICIAL"_s + separadorPasta();
    return u"BIM"_s + bim + ano + separadorPasta();
}

QString tipoArquivoPrimeiroBloco(const QString &bim)
{
    if (bim == u"07"_s || bim == u"08"_s)
        return bim + u"ª"_s + u" Remessa"_s;
    return u"Relacional"_s;
}

QString tipoArquivoSegundoBloco(const QString &bim)
{
    if (bim == u"07"_s || bim == u"08"_s)
        return bim + u"ª"_s + u" Remessa"_s;
    if (bim == u"00"_s)
        return u"Orçamento"_s;
    return bim + u"º"_s + u" Bimestre"_s;
}

} // namespace vedev
