#include "app/core/AmbienteFirebird.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vedev {

void preparaAmbienteFirebird()
{
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    if (::geteuid() == 0)
        return;
    // Same folder as the database layer picks, so every program of a user shares it.
    const QString pasta = QDir::tempPath() + QStringLiteral("/vedev-fblock-") + QString::number(::geteuid());
    QDir().mkpath(pasta);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
#endif
}

bool modoDebug(const QStringList &argumentos)
{
    return argumentos.size() > 2 && argumentos.at(2) == QStringLiteral("design");
}

} // namespace vedev
