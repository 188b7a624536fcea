#include "generator/core/TravaDiario.h"

#include "base/Errors.h"
#include "base/Mensagem.h"
#include "generator/core/InstrucoesExecucao.h"

using namespace Qt::StringLiterals;

namespace vedev {

TravaDiario::TravaDiario(db::Connection &conexao, qint64 entidade,
                         std::function<void(const QString &)> erroAtualizacao)
    : m_conexao(conexao), m_entidade(entidade), m_erroAtualizacao(std::move(erroAtualizacao))
{
}

bool TravaDiario::lockAtual(db::Value &valor)
{
    db::RecordSet rs = m_conexao.query(instrucoes::leTravaDiario(), {db::Value(m_entidade)});
    rs.first();
    if (rs.eof())
        return false;
    valor = rs.value(u"TRAVADIARIO");
    return true;
}

void TravaDiario::gravaTrava(const db::Value &valor)
{
    try {
        m_conexao.execute(instrucoes::gravaTravaDiario(), {valor, db::Value(m_entidade)});
    } catch (const DatabaseError &e) {
        // A refused write keeps the old lock; the person is told why.
        if (m_erroAtualizacao)
            m_erroAtualizacao(e.message());
        else
            mostraMensagem(e.message(), u"Erro"_s, Icone::Erro);
    }
}

void TravaDiario::ACERTA_ERRO()
{
    db::Value lembrada;
    const bool existe = lockAtual(lembrada);
    if (existe && !lembrada.isNull())
        gravaTrava(db::Value());
    auto restaura = [&] {
        if (!existe || lembrada.isNull())
            return;
        db::Value agora;
        lockAtual(agora); // reopen the entity record
        gravaTrava(lembrada);
    };
    try {
        m_conexao.execute(instrucoes::acertaPlano());
        m_conexao.execute(instrucoes::acertaContasBancarias());
        m_conexao.execute(instrucoes::acertaDiario());
    } catch (...) {
        try {
            restaura();
        } catch (...) {
            // the correction's failure is the one that goes on
        }
        throw;
    }
    restaura();
}

void TravaDiario::TRAVA_DIARIO(const QDate &data)
{
    db::Value atual;
    if (!lockAtual(atual))
        return;
    if (!atual.isNull() && atual.toDate() > data)
        return; // the lock never moves back
    gravaTrava(db::Value(data));
}

} // namespace vedev
