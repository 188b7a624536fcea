#include "base/PastasPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <QStandardPaths>
#include <QTemporaryFile>
#endif

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

bool temTolmIni(const QString &pasta)
{
    const QDir dir(pasta);
    if (!dir.exists())
        return false;
    for (const QString &n : dir.entryList(QDir::Files))
        if (n.compare(u"TOLM.INI"_s, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

AmbienteInstalacao AmbienteInstalacao::doSistema()
{
    AmbienteInstalacao a;
    if (QCoreApplication::instance())
        a.pastaExecutavel = QCoreApplication::applicationDirPath();
    a.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    a.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    a.home = QDir::homePath();
    return a;
}

bool programaInstalado(const QString &pastaExecutavel)
{
    if (pastaExecutavel.isEmpty())
        return false;
    const QString p = QDir::cleanPath(QDir::fromNativeSeparators(pastaExecutavel));
    for (const QString &sistema : {u"/usr/"_s, u"/opt/"_s})
        if (p.startsWith(sistema))
            return true;
    if (p == u"/bin"_s || p == u"/sbin"_s)
        return true;
    // Root may write anywhere, so this test alone cannot tell a system folder.
    return !QFileInfo(p).isWritable();
}

PastasPrograma pastasDoPrograma(const AmbienteInstalacao &a)
{
    PastasPrograma r;
#ifdef Q_OS_WIN
    // Every module of the suite reads TOLM.INI beside its program, wherever it
    // is installed. The log goes there too unless the folder refuses files
    // (Program Files for a plain user); then to the user's own folder.
    // NTFS permissions are not in QFileInfo::isWritable: a real file tells.
    r.configuracao = r.log = a.pastaExecutavel;
    QTemporaryFile teste(a.pastaExecutavel + u"/vedev-XXXXXX.tmp"_s);
    if (!teste.open()) {
        r.instalado = true;
        r.log = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/VED-EV"_s;
    }
    return r;
#endif
    r.instalado = programaInstalado(a.pastaExecutavel);
    if (!r.instalado) {
        r.configuracao = r.log = a.pastaExecutavel;
        return r;
    }
    const QString config = (a.xdgConfigHome.isEmpty() ? a.home + u"/.config"_s : a.xdgConfigHome) + u"/vedev"_s;
    const QString dados = (a.xdgDataHome.isEmpty() ? a.home + u"/.local/share"_s : a.xdgDataHome) + u"/vedev"_s;
    r.configuracao = !temTolmIni(config) && temTolmIni(a.configuracaoSistema) ? a.configuracaoSistema : config;
    r.log = dados;
    return r;
}

} // namespace vedev
