/*
 * Position-based string helpers on 1-based indexes that clamp starts below 1 and give empty
 * results instead of failing on out-of-range cuts.
 */
#include "errors/core/TextoErro.h"

namespace vedev::texto {

QString maiusculasAZ(const QString &s)
{
    QString r = s;
    for (QChar &c : r) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - (u'a' - u'A')));
    }
    return r;
}

int posicao(const QString &sub, const QString &s, int desde)
{
    if (desde < 1)
        desde = 1;
    const qsizetype i = s.indexOf(sub, desde - 1, Qt::CaseSensitive);
    // Adds one to indexOf's 0-based result: "b" in "abc" gives 2, and an absent substring gives 0.
    return i < 0 ? 0 : int(i) + 1;
}

QString copia(const QString &s, int inicio, int quantidade)
{
    if (inicio < 1)
        inicio = 1;
    if (quantidade < 1 || inicio > s.size())
        return QString();
    // copia("abcd", 0, 2) starts at 1 and gives "ab".
    return s.mid(inicio - 1, quantidade);
}

QString resto(const QString &s, int inicio)
{
    if (inicio < 1)
        inicio = 1;
    if (inicio > s.size())
        return QString();
    return s.mid(inicio - 1);
}

} // namespace vedev::texto
