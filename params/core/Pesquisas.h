#pragma once
// The searches: an account of the court's chart with its balance, and an entity.
#include "params/core/DefinicaoJanela.h"

#include <QHash>
#include <memory>

namespace vedev::params {

// The account search of TFrmLocalizaPCASP. Every typed text reaches the
// database as a statement parameter.
class PesquisaPlano {
public:
    // The columns between "select " and the table name.
    static const QString kColunas;

    struct Criterios {
        QString sistema;      // system group
        QString descricao;    // words, ";"-separated (the first starts, the others are contained)
        QString codigo;       // digits of the account code (starts with)
        QString detalhamento; // exact detail
    };

    PesquisaPlano();

    // The account list's definition; its rows carry SALDO from the balances.
    DefinicaoJanela definicao() const;

    // What the next reading of the accounts selects.
    void procura(const Criterios &c); // the conditions of the typed fields
    void semCondicoes();               // every account (the window's activation)
    // Reads the balances of the court journal, of one entity (its number) or of all.
    void calculaSaldos(db::Connection &c, const QString &entidade);

    // The statement and parameters of the next reading (for tests and logs).
    QString sql() const;
    const QList<db::Value> &parametros() const;

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado;
};

// "Sistema": the system groups in the order returned.
QStringList gruposDoPlano(db::Connection &c);
// "Detalhamento": the details of the suite's plan.
QStringList detalhamentosDoPlano(db::Connection &c);
// The entity's name, or nullopt when no entity has that number (or it is no number).
std::optional<QString> nomeDaEntidade(db::Connection &c, const QString &numero);

DefinicaoJanela definicaoPesquisaEmpresa(); // TFrmPesquisaEmpresa

} // namespace vedev::params
