#pragma once
// Portuguese messages for an error raised while a change was written to the
// database (an insertion, modification or deletion the server refused).
#include "errors/core/AmbienteErros.h"

#include <QList>
#include <QString>
#include <functional>

namespace vedev {

// The two reads made on a private connection. Each call opens its own
// connection, always closes it before returning, and raises on any failure.
class ConsultaErroAtualizacao {
public:
    virtual ~ConsultaErroAtualizacao() = default;

    struct ParametrosDesconto {
        QString receitaDetalhe; // CONFIG_TOLM, CONTAS / RECEITA_DETALHE, trimmed
        QString ctaPagDesco;    // CONFIG_TOLM, CONTAS / CTA_PAG_DESCO, trimmed
    };
    struct Bloqueio {
        QString bloqBanco; // "S" when the database is locked for maintenance
        QString bloqNome;
        QString bloqMsg;
    };

    virtual ParametrosDesconto parametrosDesconto() = 0;
    virtual Bloqueio bloqueioBanco() = 0;
};

// The reads through a second db::Connection opened with the given settings.
class ConsultaConexaoPrivada : public ConsultaErroAtualizacao {
public:
    explicit ConsultaConexaoPrivada(std::function<db::ConnectionParams()> parametros);
    ParametrosDesconto parametrosDesconto() override;
    Bloqueio bloqueioBanco() override;
private:
    std::function<db::ConnectionParams()> m_parametros;
};

// The messages for the error text `m`, in order; each known situation is
// tested on its own, so one error can give several messages. Failures of the
// private reads are swallowed.
QList<RespostaErro> respostasErroAtualizacao(const QString &m, ConsultaErroAtualizacao &consulta);

// Shows the messages for `m` (private reads through the installed
// environment's connection settings) and asks the program to end where a
// message says it will. Gives true.
bool TrataErroAtualizacao(const QString &m);
bool TrataErroAtualizacao(const QString &m, ConsultaErroAtualizacao &consulta);

} // namespace vedev
