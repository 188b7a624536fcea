#pragma once
// Ctrl-C and SIGTERM for vedev-gerar: both cancel the run as "Cancelar" does,
// interrupting the statement in progress; a second one ends the program at
// once. The signals are taken by a thread of their own (sigwait), blocked in
// every other thread from the start, so the database engine's threads and
// its own handlers never see them and none is lost while the program connects.
#include "base/Cancelamento.h"

#include <atomic>

namespace vedev::db {
class Connection;
}

namespace vedev {

class Sinais {
public:
    // Call first thing in main, before any thread exists. The object must
    // outlive main (its thread runs until the process ends): create it with new.
    explicit Sinais(Cancelamento &cancelamento);
    Sinais(const Sinais &) = delete;
    Sinais &operator=(const Sinais &) = delete;

    // The connection whose statement a signal interrupts; null: none.
    void defineConexao(db::Connection *conexao) { m_conexao.store(conexao); }
    bool recebido() const { return m_recebidos.load() > 0; }

private:
    void espera();

    Cancelamento &m_cancelamento;
    std::atomic<db::Connection *> m_conexao{nullptr};
    std::atomic<int> m_recebidos{0};
};

} // namespace vedev
