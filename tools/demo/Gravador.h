#pragma once
// Batched writing of the demo's rows: many INSERTs are sent as one EXECUTE
// BLOCK, so a large installation is not dominated by one prepare per row.
#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringBuilder>
#include <QStringList>
#include <functional>

namespace vedev::demo {

// One table and its column list, formatted once.
struct Tabela {
    Tabela(const QString &nome, const QStringList &colunas);
    QString nome;
    int colunas = 0;
    QString prefixo; // "INSERT INTO T (A,B) VALUES ("
};

// One value of a row: lets a row be written as a brace list of ints, texts
// (string-builder expressions included), dates and database values.
struct Campo {
    db::Value v;
    Campo(const db::Value &x) : v(x) {}
    Campo(int x) : v(x) {}
    Campo(qint64 x) : v(x) {}
    Campo(const QString &x) : v(x) {}
    Campo(const QDate &x) : v(x) {}
    template <class A, class B>
    Campo(const QStringBuilder<A, B> &x) : v(QString(x)) {}
};

class Gravador {
public:
    // progresso is called every few thousand rows with the total written.
    explicit Gravador(db::Connection &conexao, std::function<void(qint64)> progresso = {});
    ~Gravador();
    Gravador(const Gravador &) = delete;
    Gravador &operator=(const Gravador &) = delete;

    // Queues one row (values in the table's column order).
    void insere(const Tabela &tabela, const QList<db::Value> &valores);
    void insere(const Tabela &tabela, std::initializer_list<Campo> valores);
    // Sends the queued rows; commits every so many rows.
    void descarrega();
    // Sends everything and commits (the connection is then outside a transaction).
    void conclui();

    qint64 linhas() const { return m_linhas; }
    db::Connection &conexao() { return m_conexao; }

    // SQL literal of a value: NULL, numbers, 'dd.mm.yyyy', quoted text.
    static QString literal(const db::Value &v);

private:
    db::Connection &m_conexao;
    std::function<void(qint64)> m_progresso;
    QString m_bloco;
    int m_noBloco = 0;
    qint64 m_linhas = 0;
    qint64 m_desdeCommit = 0;
    qint64 m_ultimoAviso = 0;
};

inline db::Value dinheiro(qint64 centavos) { return db::Value(db::Decimal{centavos, 2}); }
inline db::Value texto(const QString &s) { return db::Value(s); }

} // namespace vedev::demo
