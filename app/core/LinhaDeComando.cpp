/*
 * Debug test: index 2, the second parameter after the program name, must equal "design".
 */
#include "app/core/LinhaDeComando.h"

namespace vedev {

bool modoDebug(const QStringList &argumentos)
{
    return argumentos.size() > 2 && argumentos.at(2) == QStringLiteral("design");
}

} // namespace vedev
