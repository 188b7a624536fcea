#pragma once
// The attach on a thread of its own. An embedded engine whose shared lock was
// left held by a process that died, or a server that accepts and never
// answers, blocks the attach for good; the program must still be able to say
// so and let the person out.
#include "db/Connection.h"

#include <chrono>
#include <exception>
#include <memory>

namespace vedev {

class AberturaConexao {
public:
    // Seconds an attach may take before the person is told.
    static constexpr int kLimitePadrao = 20;

    // Starts opening `conexao`; the connection must outlive the attach.
    AberturaConexao(db::Connection &conexao, const db::ConnectionParams &params);
    // Waits for an attach that ended; one still blocked is left behind (its
    // process is about to end: see abandonada()).
    ~AberturaConexao();
    AberturaConexao(const AberturaConexao &) = delete;
    AberturaConexao &operator=(const AberturaConexao &) = delete;

    // Waits up to `ms`; true once the attach has ended (well or not).
    bool espera(int ms);
    bool terminou() const;
    // After it ended: raises the attach's error, if any.
    void resultado() const;
    std::chrono::seconds decorrido() const;

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado;
};

// The message for an attach that does not answer, with the database's path
// and what to do.
QString textoConexaoSemResposta(const QString &banco, int segundos);

} // namespace vedev
