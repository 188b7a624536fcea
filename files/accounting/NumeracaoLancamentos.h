#pragma once
// The journal's entry numbers (CONDIA_TCE.SEQ_SAGRES) given before the
// accounting-movement file is read: the period's lines are cleared and
// grouped into entries in one transaction, together with lifting and
// restoring the entity's journal lock, so that the journal is never left
// half-numbered or unlocked. Numberings of several workstations run one at a
// time. Rows held by another user are waited for up to the run's limit, said
// as every such wait is, and "Cancelar" ends the wait.
#include "base/Cancelamento.h"
#include "db/Connection.h"
#include "generator/core/ParametrosGeracao.h"
#include "generator/core/VisaoGeracao.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vedev {

struct Numeracao {
    qint64 linhas = 0;      // journal lines given a number
    qint64 lancamentos = 0; // entries, one number each
    qint64 primeiro = 0;    // the first number drawn (0 when none)
    int lotes = 0;          // write statements sent
    int esperas = 0;        // times a row held by another user was waited for
};

class NumeracaoLancamentos {
public:
    // Lines per write statement, and runs of consecutive lines with one number.
    static constexpr int kLinhasPorLote = 20000;
    static constexpr int kFaixasPorLote = 1000;
    NumeracaoLancamentos(db::Connection &conexao, VisaoGeracao &visao, const Cancelamento &cancelamento,
                         const ParametrosGeracao &parametros, int limiteEspera = 60);

    // Everything or nothing: the numbers and the lock land together or the
    // transaction is rolled back and the error raised (DatabaseError with the
    // engine's message; a wait longer than the limit raises the update
    // conflict). Empty when "Cancelar" was pressed while waiting.
    std::optional<Numeracao> executa();

    // Every statement it may send for these parameters (schema check).
    static QStringList instrucoes(const ParametrosGeracao &p);

    // What the log says when the numbering failed.
    static QString problema(const std::exception &e);

private:
    Numeracao tentativa();

    db::Connection &m_conexao;
    VisaoGeracao &m_visao;
    const Cancelamento &m_cancelamento;
    const ParametrosGeracao &m_p;
    int m_limiteEspera;
    Numeracao m_numeracao;
};

} // namespace vedev
