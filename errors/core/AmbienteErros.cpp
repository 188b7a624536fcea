/*
 * Holds the single process-wide error environment and answers the error translation's requests
 * through its hooks. defineAmbienteErros and AmbienteErrosEscopo overwrite the stored copy, and
 * pedeEncerramento and depuradorAnexado call the installed function, with a queued quit or the
 * operating system's answer as the fallback.
 */
#include "errors/core/AmbienteErros.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vedev {

namespace {
AmbienteErros &global()
{
    // Function-local static, created empty on first use, so callers see empty hooks until
    // something is installed.
    static AmbienteErros a;
    return a;
}
} // namespace

const AmbienteErros &ambienteErros() { return global(); }
void defineAmbienteErros(const AmbienteErros &a) { global() = a; }

// The previous environment is copied first and restored by the destructor, so nested scopes must
// end in reverse order.
AmbienteErrosEscopo::AmbienteErrosEscopo(const AmbienteErros &a) : m_anterior(global()) { global() = a; }
AmbienteErrosEscopo::~AmbienteErrosEscopo() { global() = m_anterior; }

void pedeEncerramento()
{
    if (const auto &f = global().encerraPrograma) {
        f();
        return;
    }
    // Queued, so the event being handled finishes first.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool depuradorAnexado()
{
    if (const auto &f = global().depuradorAnexado)
        return f();
    return depuradorAnexadoSistema();
}

bool depuradorAnexadoSistema()
{
#if defined(Q_OS_WIN)
    return IsDebuggerPresent() != 0;
#elif defined(Q_OS_LINUX)
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linhas = f.readAll();
    for (const QByteArray &l : linhas.split('\n')) {
        if (l.startsWith("TracerPid:"))
            return l.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
#else
    return false;
#endif
}

void mostraMensagemErro(const Mensagem &m)
{
    // Pending events run only when an application object exists.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    mostraMensagem(m);
}

} // namespace vedev
