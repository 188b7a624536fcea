#include "base/LiberacaoSemEspera.h"

#include <QDir>

#include <algorithm>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vedev {

#ifdef Q_OS_UNIX
namespace {

// Closes descriptors from `de` to `ate`, both included (async-signal-safe).
void fechaFaixa(int de, int ate)
{
    if (de > ate)
        return;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (::close_range(unsigned(de), unsigned(ate), 0) == 0)
        return;
#endif
    for (int d = de; d <= ate; ++d)
        ::close(d);
}

} // namespace
#endif

LiberacaoSemEspera::LiberacaoSemEspera(const QList<int> &descritores)
{
#ifdef Q_OS_UNIX
    // Kept in the grandchild: the valid ones, in order (no allocation after fork).
    std::vector<int> manter;
    for (int d : descritores) {
        if (d >= 0)
            manter.push_back(d);
    }
    if (manter.empty())
        return;
    int aviso[2];
    if (::pipe(aviso) != 0)
        return;
    manter.push_back(aviso[0]);
    std::sort(manter.begin(), manter.end());
    manter.erase(std::unique(manter.begin(), manter.end()), manter.end());
    // Two forks: the grandchild belongs to init at once, so nobody reaps it
    // and this process never waits for it. The process has threads: only
    // async-signal-safe calls after fork.
    const pid_t filho = ::fork();
    if (filho == 0) {
        if (::fork() == 0) {
            // Only the files and the pipe stay open: no lock or connection of
            // this process outlives it in the grandchild.
            const long maximo = ::sysconf(_SC_OPEN_MAX);
            int proximo = 0;
            for (int d : manter) {
                fechaFaixa(proximo, d - 1);
                proximo = d + 1;
            }
            fechaFaixa(proximo, int(maximo > 0 ? maximo - 1 : 1023));
            char c;
            for (;;) {
                const ssize_t n = ::read(aviso[0], &c, 1);
                if (n == 0 || (n < 0 && errno != EINTR))
                    break;
            }
            for (int d : manter) {
                if (d != aviso[0])
                    ::close(d); // the last ones: the blocks are freed here
            }
            ::_exit(0);
        }
        ::_exit(0);
    }
    ::close(aviso[0]);
    int estado = 0;
    if (filho < 0 || ::waitpid(filho, &estado, 0) != filho) {
        ::close(aviso[1]);
        return;
    }
    m_aviso = aviso[1];
#else
    (void)descritores;
#endif
}

LiberacaoSemEspera::~LiberacaoSemEspera()
{
#ifdef Q_OS_UNIX
    if (m_aviso >= 0)
        ::close(m_aviso);
#endif
}

std::unique_ptr<LiberacaoSemEspera> LiberacaoSemEspera::dosArquivosSemNome(qint64 minimo)
{
    const QList<int> semNome = descritoresDeArquivosSemNome(minimo);
    return semNome.isEmpty() ? nullptr : std::make_unique<LiberacaoSemEspera>(semNome);
}

QList<int> descritoresDeArquivosSemNome(qint64 minimo)
{
    QList<int> r;
#ifdef Q_OS_LINUX
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &nome : fds) {
        bool ok = false;
        const int d = nome.toInt(&ok);
        struct stat st;
        if (ok && ::fstat(d, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0 && st.st_size >= minimo)
            r.append(d);
    }
#else
    (void)minimo;
#endif
    return r;
}

} // namespace vedev
