#pragma once
// The entity's journal lock (TABEMPRESA.TRAVADIARIO) around a run: the
// account-code correction at its start (ACERTA_ERRO) and the lock moved up to
// the period's end at its close (TRAVA_DIARIO, never backwards).
#include "db/Connection.h"

#include <QDate>
#include <functional>

namespace vedev {

class TravaDiario {
public:
    // `erroAtualizacao` shows a refused write of the entity record (the
    // update-error handler); the lock then keeps its old value.
    TravaDiario(db::Connection &conexao, qint64 entidade, std::function<void(const QString &)> erroAtualizacao);

    void ACERTA_ERRO();
    void TRAVA_DIARIO(const QDate &data);

private:
    bool lockAtual(db::Value &valor);
    void gravaTrava(const db::Value &valor);

    db::Connection &m_conexao;
    qint64 m_entidade;
    std::function<void(const QString &)> m_erroAtualizacao;
};

} // namespace vedev
