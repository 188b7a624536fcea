#pragma once
// Pictures shared by the windows (the suite's image lists).
#include <QIcon>

namespace vedev::DMImg {

// Status-list pictures by index: 0 indicative, 1 success, 2 no records, 3 left
// unfinished (cancelled or failed), 4 impeditive.
QIcon figuraStatus(int indice);

} // namespace vedev::DMImg
