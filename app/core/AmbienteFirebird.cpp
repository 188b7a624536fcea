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
    const QFileInfo padrao(QStringLiteral("/tmp/firebird"));
    if (::geteuid() == 0 || (padrao.isDir() && padrao.isWritable()))
        return;
    const QString pasta = QDir::tempPath() + QStringLiteral("/firebird-") + QString::number(::geteuid());
    QDir().mkpath(pasta);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
#endif
}

bool modoDebug(const QStringList &argumentos)
{
    return argumentos.size() > 2 && argumentos.at(2) == QStringLiteral("design");
}

} // namespace vedev
