#pragma once
// Connection to a Firebird 3 database through the engine's own client API.
// A local path opens the file embedded (in-process); "server:path" goes to a server.
#include "db/RecordSet.h"
#include "db/Value.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace vedev::db {

struct ConnectionParams {
    QString database;                       // "/path/x.fdb" or "server:/path/x.fdb"
    QString user = QStringLiteral("KIEUQYH9");
    QString password = QStringLiteral("hobu");
    QString charset = QStringLiteral("WIN1252");
    int dialect = 3;
    QString clientLibrary;                  // empty: the default libfbclient
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Raises DatabaseError (engine) or DbLayerError (client library missing).
    void open(const ConnectionParams &params);
    void close(); // rolls back an open transaction
    bool isOpen() const;
    const ConnectionParams &params() const;

    // Whole result fetched into a new record set (fields from the statement's
    // metadata: names are the column aliases, upper case as Firebird gives them).
    RecordSet query(const QString &sql, const QList<Value> &params = {});
    // Same into an existing record set (its fields and rows are replaced).
    void query(const QString &sql, RecordSet &into, const QList<Value> &params = {});
    // A statement without a result; returns the rows affected.
    qint64 execute(const QString &sql, const QList<Value> &params = {});
    // Writes the record set's logged changes on its update table in the current
    // transaction (or a short one of its own, so nothing lands half done) and
    // clears the log. DatasetError when a row to change is gone.
    void applyUpdates(RecordSet &rs);
    // Told of every statement query() and execute() are about to run, for
    // traces and benchmarks; an empty function: none.
    void setStatementObserver(std::function<void(const QString &sql)> observer);

    // Prepare only (the schema check); raises on a missing table or column.
    void prepare(const QString &sql);

    // One transaction at a time, shared by everyone on this connection.
    // Outside of it each statement runs in its own short transaction.
    void startTransaction(); // DbLayerError when one is already open
    void commit();
    void rollback();
    bool inTransaction() const;

    // Next value of a generator (sequence): GEN_ID(name, increment).
    qint64 generatorValue(const QString &generator, qint64 increment = 1);

    // Creates an empty database file (embedded or on a server) owned by the
    // given user, with WIN1252 as default character set, and leaves it closed.
    // forcedWrites false skips the engine's fsync on every commit: for
    // throw-away databases (tests, benchmarks) only.
    static void createDatabase(const ConnectionParams &params, int pageSize = 8192, bool forcedWrites = true);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.startTransaction(); }
    ~Transaction() { if (!m_done) { try { m_c.rollback(); } catch (...) {} } }
    void commit() { m_c.commit(); m_done = true; }
    void rollback() { m_c.rollback(); m_done = true; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    Connection &m_c;
    bool m_done = false;
};

} // namespace vedev::db
