#include "generator/run/EsperaBanco.h"

#include <QElapsedTimer>

#include <chrono>

namespace vedev {

namespace {
// How often the run's thread looks up while the engine works: events,
// the busy bar and the cancel test.
constexpr auto kIntervalo = std::chrono::milliseconds(20);
// A statement shorter than this is not worth a busy bar.
constexpr qint64 kAvisoMs = 150;
} // namespace

EsperaBanco::EsperaBanco(db::Connection &conexao, VisaoGeracao &visao, const Cancelamento &cancelamento)
    : m_conexao(conexao), m_visao(visao), m_cancelamento(cancelamento)
{
    m_thread = std::thread([this] { trabalhador(); });
    m_conexao.setWaiter([this](const std::function<void()> &t) { aguarda(t); });
}

EsperaBanco::~EsperaBanco()
{
    m_conexao.setWaiter({});
    {
        std::lock_guard lock(m_mutex);
        m_fim = true;
    }
    m_pedido.notify_one();
    m_thread.join();
}

void EsperaBanco::trabalhador()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_pedido.wait(lock, [this] { return m_fim || m_trabalho; });
        if (!m_trabalho)
            return; // m_fim
        const std::function<void()> *trabalho = m_trabalho;
        lock.unlock();
        std::exception_ptr erro;
        try {
            (*trabalho)();
        } catch (...) {
            erro = std::current_exception();
        }
        lock.lock();
        m_trabalho = nullptr;
        m_erro = erro;
        m_feito = true;
        m_pronto.notify_one();
    }
}

void EsperaBanco::aguarda(const std::function<void()> &trabalho)
{
    if (m_ocupado) {
        // Something the view ran while it waited: the worker is busy, the
        // engine serialises calls on one attachment.
        trabalho();
        return;
    }
    m_ocupado = true;
    struct Livre {
        bool &b;
        ~Livre() { b = false; }
    } livre{m_ocupado};
    std::unique_lock lock(m_mutex);
    m_trabalho = &trabalho;
    m_feito = false;
    m_erro = nullptr;
    m_pedido.notify_one();
    QElapsedTimer tempo;
    tempo.start();
    bool avisado = false;
    while (!m_pronto.wait_for(lock, kIntervalo, [this] { return m_feito; })) {
        lock.unlock();
        // Sent again at every look while the flag is set: a cancel that came
        // between two calls of the worker would otherwise find nothing to stop.
        if (m_cancelamento.ativo())
            m_conexao.cancelOperation();
        if (!avisado && tempo.elapsed() >= kAvisoMs) {
            avisado = true;
            m_visao.instrucaoEmAndamento();
        }
        m_visao.processaEventos();
        lock.lock();
    }
    const std::exception_ptr erro = m_erro;
    m_erro = nullptr;
    lock.unlock();
    if (avisado)
        m_visao.instrucaoTerminada();
    if (erro)
        std::rethrow_exception(erro);
}

} // namespace vedev
