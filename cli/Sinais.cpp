#include "cli/Sinais.h"

#include "db/Connection.h"

#include <csignal>
#include <thread>

#ifdef Q_OS_UNIX
#include <pthread.h>
#include <unistd.h>
#endif

namespace vedev {

#ifdef Q_OS_UNIX

namespace {
sigset_t conjunto()
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    return s;
}

// Blocked as soon as the program's own code runs, before main: a Ctrl-C that
// comes while the libraries start waits for the signal thread instead of
// ending the program at once.
__attribute__((constructor)) void bloqueiaAntesDoMain()
{
    const sigset_t s = conjunto();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}
} // namespace

Sinais::Sinais(Cancelamento &cancelamento) : m_cancelamento(cancelamento)
{
    const sigset_t s = conjunto();
    pthread_sigmask(SIG_BLOCK, &s, nullptr); // inherited by every thread created after this
    std::thread([this] { espera(); }).detach();
}

void Sinais::espera()
{
    const sigset_t s = conjunto();
    for (;;) {
        int sinal = 0;
        if (sigwait(&s, &sinal) != 0)
            continue;
        if (m_recebidos.fetch_add(1) > 0)
            ::_exit(130); // a second one: at once
        m_cancelamento.ativa();
        if (db::Connection *c = m_conexao.load())
            c->cancelOperation();
    }
}

#else

Sinais::Sinais(Cancelamento &cancelamento) : m_cancelamento(cancelamento) {}
void Sinais::espera() {}

#endif

} // namespace vedev
