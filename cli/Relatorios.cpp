/*
 * Builds the application object that the command-line tools share and writes a pre-flight result,
 * either as text lines on a stream or as a PDF report. When `pdf` is set, criaAplicacao prepares
 * the environment for an offscreen QGuiApplication before constructing it. The PDF writer reports
 * a failure on standard error and returns false, so callers only pick the exit code.
 */
#include "cli/Relatorios.h"

#include "base/Errors.h"
#include "conferencia/core/RelatorioConferencia.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace vedev {

std::unique_ptr<QCoreApplication> criaAplicacao(int &argc, char **argv, bool pdf)
{
    std::unique_ptr<QCoreApplication> app;
    if (pdf) {
        // PDF painting needs the GUI module's fonts; no display is used.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_UNIX
        // Scripts and services often run without a session; give Qt the
        // private runtime folder it would make itself, without its warning.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // The folder name carries the effective user id, e.g. user 1000 gets
            // "<temp>/runtime-1000"; mkpath also succeeds when the folder already exists.
            const QString pasta = QDir::tempPath() + u"/runtime-"_s + QString::number(::geteuid());
            if (QDir().mkpath(pasta)) {
                // The folder is owner-only, and the variable is set only when the folder could be
                // made.
                QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(pasta));
            }
        }
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(u"VED-EV"_s);
    return app;
}

void escreveConferencia(const conferencia::Resultado &r, std::FILE *saida)
{
    for (const QString &l : r.linhas()) {
        // Each line is converted to the local 8-bit encoding with its own newline; the stream is
        // flushed once, after the last line.
        const QByteArray b = l.toLocal8Bit() + '\n';
        std::fputs(b.constData(), saida);
    }
    std::fflush(saida);
}

bool gravaRelatorioConferencia(const conferencia::Resultado &r, const QString &arquivo)
{
    try {
        // A relative file name is resolved against the current directory; only Error is caught
        // here, and any other exception propagates.
        conferencia::relatorioConferencia(r).gravaPdf(QDir::current().absoluteFilePath(arquivo));
        return true;
    } catch (const Error &e) {
        const QByteArray b = e.message().toLocal8Bit() + '\n';
        std::fputs(b.constData(), stderr);
        return false;
    }
}

} // namespace vedev
