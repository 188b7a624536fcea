#pragma once
#include <QStringList>

namespace vedev {

// Debug mode: the second command-line parameter is exactly "design"
// (the first is not interpreted by this program).
bool modoDebug(const QStringList &argumentos);

} // namespace vedev
