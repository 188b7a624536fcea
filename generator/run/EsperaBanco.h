#pragma once
// Waiting on the database without freezing the run's thread: for the length
// of a scope every blocking call into the engine runs on a worker thread
// while the run's thread keeps the view alive (pending events, busy bar) and,
// once the cancel flag is set, interrupts the statement in progress
// (fb_cancel_operation). The run stays one logical thread of work: its
// thread waits for each call, so only one thread uses the attachment at a time.
#include "base/Cancelamento.h"
#include "db/Connection.h"
#include "generator/core/VisaoGeracao.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vedev {

class EsperaBanco {
public:
    EsperaBanco(db::Connection &conexao, VisaoGeracao &visao, const Cancelamento &cancelamento);
    ~EsperaBanco(); // the connection waits on the caller's thread again
    EsperaBanco(const EsperaBanco &) = delete;
    EsperaBanco &operator=(const EsperaBanco &) = delete;

private:
    void aguarda(const std::function<void()> &trabalho);
    void trabalhador();

    db::Connection &m_conexao;
    VisaoGeracao &m_visao;
    const Cancelamento &m_cancelamento;
    std::mutex m_mutex;
    std::condition_variable m_pedido, m_pronto;
    const std::function<void()> *m_trabalho = nullptr;
    bool m_feito = false, m_fim = false;
    bool m_ocupado = false; // the run's thread is waiting (only it reads this)
    std::exception_ptr m_erro;
    std::thread m_thread;
};

} // namespace vedev
