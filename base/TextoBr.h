#pragma once
// What the person reads, in Brazilian formats whatever the machine's locale:
// decimal comma, point for thousands, dd/mm/yyyy.
#include <QDate>
#include <QString>

namespace vedev {

// "#,##0.00": an exact amount of `unidades` * 10^-escala, rounded to cents
// half away from zero ("1.234,56", "-0,05", "0,00").
QString valorBr(qint64 unidades, int escala);

// "1,500 Kb": kilobytes with three decimals and a decimal comma.
QString tamanhoKbBr(double kb);

// "dd/mm/yyyy".
QString dataBr(const QDate &data);

} // namespace vedev
