/*
 * Builds references only from the numbers 0..8 and converts them to and from their two-digit
 * codes.
 */
#include "generator/core/Referencia.h"

#include <QtGlobal>

namespace vedev {

Referencia Referencia::bimestre(int n)
{
    // Out-of-range input stops debug builds; release builds clamp it, so bimestre(9) yields 6.
    Q_ASSERT(n >= 1 && n <= 6);
    return Referencia(qBound(1, n, 6));
}

std::optional<Referencia> Referencia::doCodigo(QStringView codigo)
{
    if (codigo.size() != 2 || codigo[0] != u'0' || codigo[1] < u'0' || codigo[1] > u'8')
        return std::nullopt;
    return Referencia(codigo[1].unicode() - u'0');
}

std::optional<Referencia> Referencia::doTexto(QStringView texto)
{
    // "07ª  REMESSA" yields "07" and so the 7th; text shorter than two characters fails doCodigo's
    // size check.
    return doCodigo(texto.left(2));
}

QList<Referencia> Referencia::todas()
{
    QList<Referencia> r;
    for (int i = 0; i <= 8; ++i)
        r.append(Referencia(i));
    return r;
}

Referencia::Tipo Referencia::tipo() const
{
    if (m_numero == 0)
        return Tipo::Orcamento;
    if (m_numero == 7)
        return Tipo::Setima;
    if (m_numero == 8)
        return Tipo::Oitava;
    return Tipo::Bimestre;
}

QString Referencia::codigo() const
{
    return QString::number(m_numero).rightJustified(2, u'0');
}

} // namespace vedev
