#pragma once
// Small text helpers of the error translation, with the 1-based positions and
// forgiving cuts that the messages are defined with.
#include <QString>

namespace vedev::texto {

// Letters a to z in capitals; every other character (accented ones included)
// stays as it is, so positions in the result are positions in the original.
QString maiusculasAZ(const QString &s);

// 1-based position of `sub` in `s` (case-sensitive), 0 when absent.
// `desde` is the 1-based position the search starts at.
int posicao(const QString &sub, const QString &s, int desde = 1);

// `quantidade` characters of `s` from the 1-based position `inicio`; a start
// before 1 counts from 1, a cut past the end stops at the end, a count below 1
// gives nothing.
QString copia(const QString &s, int inicio, int quantidade);

// Rest of `s` from the 1-based position `inicio`.
QString resto(const QString &s, int inicio);

} // namespace vedev::texto
