#pragma once
// Level of a dotted expense-heading code (d.d.dd.dd.dd.dd.dd.dd.dd).
#include <QString>
#include <QStringView>

namespace vedev {

// "01" to "09": the position of the last group that is not zero. Characters
// missing from a short code count as zeros. Empty when every group is zero.
QString NivelDespesa(QStringView codigo);

} // namespace vedev
