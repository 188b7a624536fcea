#include "base/LiberacaoSemEspera.h"

#ifdef Q_OS_UNIX
#include <cerrno>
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

LiberacaoSemEspera::LiberacaoSemEspera(int descritor)
{
#ifdef Q_OS_UNIX
    if (descritor < 0)
        return;
    int aviso[2];
    if (::pipe(aviso) != 0)
        return;
    // Two forks: the grandchild belongs to init at once, so nobody reaps it
    // and this process never waits for it. The process has threads: only
    // async-signal-safe calls after fork.
    const pid_t filho = ::fork();
    if (filho == 0) {
        if (::fork() == 0) {
            // Only the file and the pipe stay open: no lock or connection of
            // this process outlives it in the grandchild.
            const long maximo = ::sysconf(_SC_OPEN_MAX);
            const int ultimo = int(maximo > 0 ? maximo - 1 : 1023);
            const int a = qMin(descritor, aviso[0]), b = qMax(descritor, aviso[0]);
            fechaFaixa(0, a - 1);
            fechaFaixa(a + 1, b - 1);
            fechaFaixa(b + 1, ultimo);
            char c;
            for (;;) {
                const ssize_t n = ::read(aviso[0], &c, 1);
                if (n == 0 || (n < 0 && errno != EINTR))
                    break;
            }
            ::close(descritor); // the last one: the blocks are freed here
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
    (void)descritor;
#endif
}

LiberacaoSemEspera::~LiberacaoSemEspera()
{
#ifdef Q_OS_UNIX
    if (m_aviso >= 0)
        ::close(m_aviso);
#endif
}

} // namespace vedev
