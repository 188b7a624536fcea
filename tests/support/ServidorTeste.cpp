/*
 * Runs tools/fbserver.sh under bash to start a test Firebird server owned by this process's id,
 * and reads the server's PID, port and folder back from the script's standard output. The
 * destructor hands the same PID and folder to the script's stop command.
 */
#include "tests/support/ServidorTeste.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace vedev::test {

bool ServidorTeste::inicia()
{
    QProcess script;
    script.start(u"bash"_s, {sourceDir() + u"/tools/fbserver.sh"_s, u"start"_s, u"--owner"_s,
                           QString::number(QCoreApplication::applicationPid())});
    const bool terminou = script.waitForFinished(15 * 60 * 1000); // may install the server first
    const QString saida = QString::fromLocal8Bit(script.readAllStandardOutput());
    for (const QString &linha : saida.split(u'\n')) {
        if (linha.startsWith(u"PID="_s)) m_pid = linha.mid(4).trimmed();
        if (linha.startsWith(u"PORT="_s)) m_porta = linha.mid(5).trimmed();
        if (linha.startsWith(u"DIR="_s)) m_pasta = linha.mid(4).trimmed();
    }
    // Success needs all of these: the script finished within the wait, it exited with 0, and it
    // printed PID=, PORT= and DIR=. Otherwise the error text carries the exit code and the
    // script's standard error.
    if (terminou && script.exitCode() == 0 && !m_pid.isEmpty() && !m_porta.isEmpty() && !m_pasta.isEmpty())
        return true;
    m_erro = u"servidor Firebird de teste indisponível (tools/fbserver.sh start, saída %1): %2"_s
                 .arg(script.exitCode())
                 .arg(QString::fromLocal8Bit(script.readAllStandardError()).trimmed());
    // An empty PID tells the destructor there is no server to stop.
    m_pid.clear();
    return false;
}

ServidorTeste::~ServidorTeste()
{
    if (!m_pid.isEmpty())
        QProcess::execute(u"bash"_s, {sourceDir() + u"/tools/fbserver.sh"_s, u"stop"_s, m_pid, m_pasta});
}

} // namespace vedev::test
