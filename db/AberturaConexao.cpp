/*
 * Runs Connection::open on a worker thread so the caller can wait with a time limit and still
 * report a hang. The object and the thread share one Estado through shared_ptr. Its mutex guards
 * terminou and erro, and its condition variable wakes espera when the attach ends. An exception
 * from open is caught on the thread and raised again by resultado on the caller's thread.
 */
#include "db/AberturaConexao.h"

#include <QDir>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace vedev {

struct AberturaConexao::Estado {
    std::mutex mutex;
    std::condition_variable fim;
    bool terminou = false;
    std::exception_ptr erro;
    // Set when Estado is made, that is, when the constructor starts the attach, so decorrido
    // measures the attach itself.
    std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
    std::thread thread;
};

AberturaConexao::AberturaConexao(db::Connection &conexao, const db::ConnectionParams &params)
    : m_estado(std::make_shared<Estado>())
{
    // The thread holds the state too: it may outlive this object.
    m_estado->thread = std::thread([estado = m_estado, &conexao, params] {
        std::exception_ptr erro;
        try {
            conexao.open(params);
        } catch (...) {
            // exception_ptr carries the error across threads, so it can be rethrown later from
            // resultado.
            erro = std::current_exception();
        }
        std::lock_guard lock(estado->mutex);
        estado->erro = erro;
        estado->terminou = true;
        estado->fim.notify_all();
    });
}

AberturaConexao::~AberturaConexao()
{
    // A finished thread is joined. A thread still blocked is detached, because joining it would
    // freeze the destructor for as long as the attach hangs.
    if (terminou())
        m_estado->thread.join();
    else
        m_estado->thread.detach();
}

bool AberturaConexao::espera(int ms)
{
    std::unique_lock lock(m_estado->mutex);
    // The predicate returns at once if the attach has already ended and ignores spurious wakeups.
    // A timeout gives false.
    return m_estado->fim.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_estado->terminou; });
}

bool AberturaConexao::terminou() const
{
    std::lock_guard lock(m_estado->mutex);
    return m_estado->terminou;
}

void AberturaConexao::resultado() const
{
    std::exception_ptr erro;
    {
        std::lock_guard lock(m_estado->mutex);
        erro = m_estado->erro;
    }
    if (erro)
        std::rethrow_exception(erro);
}

std::chrono::seconds AberturaConexao::decorrido() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_estado->inicio);
}

QString textoConexaoSemResposta(const QString &banco, int segundos)
{
    // "\r" separates the message's lines.
    return u"A base de dados "_s + QDir::toNativeSeparators(banco) + u" não respondeu em "_s
        + QString::number(segundos)
        + u" segundos.\rO servidor pode estar fora do ar, ou um programa encerrado à força deixou o Firebird "
          u"bloqueado nesta máquina.\rFeche os outros programas do sistema (ou reinicie o computador) e abra o "
          u"módulo novamente."_s;
}

} // namespace vedev
