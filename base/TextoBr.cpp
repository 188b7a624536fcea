/*
 * Formats amounts, sizes and dates in Brazilian style whatever the machine's locale.
 */
#include "base/TextoBr.h"

using namespace Qt::StringLiterals;

namespace vedev {

QString valorBr(qint64 unidades, int escala)
{
    // Exact rounding to cents, half away from zero, in 128 bits.
    __int128 u = unidades;
    if (escala > 2) {
        __int128 div = 1;
        for (int i = 2; i < escala; ++i)
            div *= 10;
        const __int128 resto = u % div;
        u /= div;
        // Division truncates toward zero, so resto has the sign of u: 123456 at scale 3 gives div
        // 10, resto 6 and u 12345, rounded up to 12346 ("123,46"); -125 gives resto -5 and u -13
        // ("-0,13").
        if (resto * 2 >= div)
            ++u;
        else if (resto * 2 <= -div)
            --u;
    } else {
        for (int i = escala; i < 2; ++i)
            u *= 10;
    }
    const bool negativo = u < 0;
    if (negativo)
        u = -u;
    QString inteiros;
    __int128 parte = u / 100;
    do {
        inteiros.prepend(QLatin1Char(char('0' + int(parte % 10))));
        parte /= 10;
    } while (parte > 0);
    QString r;
    const qsizetype n = inteiros.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes before each group of three digits counted from the right: "1234" becomes
        // "1.234".
        if (i > 0 && (n - i) % 3 == 0)
            r += u'.';
        r += inteiros.at(i);
    }
    const int cents = int(u % 100);
    r += u',';
    r += QLatin1Char(char('0' + cents / 10));
    r += QLatin1Char(char('0' + cents % 10));
    // An amount that rounds to zero, such as -4 at scale 3, shows "0,00" with no sign.
    if (negativo && u != 0)
        r.prepend(u'-');
    return r;
}

QString tamanhoKbBr(double kb)
{
    return QString::number(kb, 'f', 3).replace(u'.', u',') + u" Kb"_s;
}

QString dataBr(const QDate &data)
{
    return data.toString(u"dd/MM/yyyy"_s);
}

} // namespace vedev
