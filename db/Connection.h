#pragma once
// Connection to a Firebird 3 database through the engine's own client API.
// A local path opens the file embedded (in-process); "server:path" goes to a server.
#include "db/RecordSet.h"
#include "db/Value.h"

#include <QDateTime>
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
    QString clientLibrary;                  // empty: the platform's default client library, loaded at run time
    int connectTimeout = 20;                // seconds a server may take to answer the attach; 0: the engine's own
};

// One statement the connection ran, for a statement observer.
struct StatementRecord {
    QString sql;           // as sent
    QList<Value> params;
    QDateTime started;     // local time when the statement was sent
    qint64 executeUs = 0;  // prepare, bind and execute / open the cursor
    qint64 fetchUs = 0;    // fetching every row (0 without a cursor)
    qint64 rows = 0;       // rows fetched (query) or affected (execute)
    QString error;         // the error's text; empty when it succeeded
    bool inTransaction = false; // inside the shared transaction, not committed on its own
};

// Called after each statement sent by query() and execute() (and so by
// queryOne, applyUpdates and generatorValue), also when it failed; prepare()
// executes nothing and is not reported. An exception from the observer
// reaches the caller only when the statement itself succeeded.
using StatementObserver = std::function<void(const StatementRecord &)>;

// Runs `work` (one blocking call into the engine) and returns once it is
// done, rethrowing what it threw. A waiter may run it on another thread so
// the caller's thread stays responsive meanwhile; only one thread uses the
// attachment at a time, since the caller waits.
using Waiter = std::function<void(const std::function<void()> &work)>;

class Connection;

// A forward-only result: rows are fetched in small batches as they are read,
// never the whole result. Opened by Connection::openCursor; its statement
// runs in the connection's open transaction or in a read-only short one of
// its own that ends with the cursor. The statement observer hears of it when
// it ends (all rows read, close(), destruction or a failure).
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Moves to the next row (the first on the first call); false at the end,
    // where the cursor closes itself and the view is empty.
    bool next();
    // The current row as a record set of one row (fields from the
    // statement's metadata); empty before the first next() and at the end.
    const RecordSet &row() const;
    qint64 rowsRead() const;
    // Rows for which `keep` is false are skipped (read, not shown).
    void setFilter(RecordSet::Filter keep);
    // Ends the statement now; nothing when already closed.
    void close();

private:
    friend class Connection;
    struct Impl;
    explicit Cursor(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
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
    // From another thread: the statement now running on this connection fails
    // with "operation was cancelled" (DbErrorKind::Cancelled); nothing when none runs.
    void cancelOperation();
    bool isOpen() const;
    const ConnectionParams &params() const;

    // Whole result fetched into a new record set (fields from the statement's
    // metadata: names are the column aliases, upper case as Firebird gives them).
    RecordSet query(const QString &sql, const QList<Value> &params = {});
    // Same into an existing record set (its fields and rows are replaced).
    void query(const QString &sql, RecordSet &into, const QList<Value> &params = {});
    // For lookups that must find one row: RowCountError when the result has
    // none or several.
    RecordSet queryOne(const QString &sql, const QList<Value> &params = {});
    // A statement without a result; returns the rows affected.
    qint64 execute(const QString &sql, const QList<Value> &params = {});
    // Writes the record set's logged changes on its update table in the current
    // transaction (or a short one of its own, so nothing lands half done) and
    // clears the log. DatasetError when a row to change is gone.
    void applyUpdates(RecordSet &rs);

    // The statement's rows one by one as they are fetched (see Cursor).
    std::unique_ptr<Cursor> openCursor(const QString &sql, const QList<Value> &params = {});

    // Every blocking call into the engine (statements, fetches) goes through
    // it from now on; an empty function runs them on the caller's thread.
    void setWaiter(Waiter waiter);

    // Prepare only (the schema check); raises on a missing table or column.
    void prepare(const QString &sql);

    // Engine errors raised by the calls above carry the failing statement
    // (DatabaseError::statement()).

    // Receives a record of every statement from now on (an empty function
    // stops it). Kept across close() and open(). Nothing is measured without one.
    void setStatementObserver(StatementObserver observer);

    // One transaction at a time, shared by everyone on this connection.
    // Outside of it each statement runs in its own short transaction.
    // DbLayerError when one is already open. With lockTimeoutSeconds > 0 a
    // statement waiting on a row held by another transaction fails after that
    // long (DbErrorKind::LockTimeout) instead of waiting for good.
    void startTransaction(int lockTimeoutSeconds = 0);
    void commit();
    void rollback();
    bool inTransaction() const;

    // From beginReadSnapshot() to endReadSnapshot(), the reads outside the
    // shared transaction (query of a plain SELECT, openCursor) share one
    // read-only snapshot, begun by the first of them: whatever other users
    // commit meanwhile, they all see one state of the database. A commit or
    // rollback of the shared transaction ends the snapshot, so the reads
    // after it see what it wrote; the next read begins a new one. A cursor
    // still open keeps its snapshot until it ends. Writes outside the shared
    // transaction keep their short transactions of their own.
    void beginReadSnapshot();
    void endReadSnapshot();

    // Next value of a generator (sequence): GEN_ID(name, increment).
    qint64 generatorValue(const QString &generator, qint64 increment = 1);

    // Creates an empty database file (embedded or on a server) owned by the
    // given user, with WIN1252 as default character set, and leaves it closed.
    // forcedWrites false skips the engine's fsync on every commit: for
    // throw-away databases (tests, benchmarks) only.
    static void createDatabase(const ConnectionParams &params, int pageSize = 8192, bool forcedWrites = true);

private:
    friend class Cursor;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection &c, int lockTimeoutSeconds = 0) : m_c(c) { m_c.startTransaction(lockTimeoutSeconds); }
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
