#pragma once
// What the connection's sources share (private to db/): the engine's
// interfaces held, the connection's state, how one statement is run and
// observed, and the conversion of values into and out of the engine's
// messages (FirebirdMessage.cpp).
#include "db/Connection.h"

#include "base/Errors.h"
#include "base/LiberacaoSemEspera.h"
#include "db/FirebirdClient.h"

#include <ibase.h>

#include <QElapsedTimer>

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace vedev::db {

using namespace Firebird;
using namespace Qt::StringLiterals;

// Releases a Firebird interface unless it was handed over (commit, close, ...).
template <typename T>
struct Ref {
    T *p = nullptr;
    Ref() = default;
    explicit Ref(T *x) : p(x) {}
    ~Ref() { reset(); }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    void reset(T *x = nullptr)
    {
        if (p) {
            if constexpr (requires(T *q) { q->release(); })
                p->release();
            else
                p->dispose();
        }
        p = x;
    }
    T *take()
    {
        T *x = p;
        p = nullptr;
        return x;
    }
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// How one output column becomes a Value.
enum class Conv { Text, Varying, Short, Long, Int64, Float, Double, Date, Time, Timestamp, Blob, Boolean, Null };

struct Column {
    Conv conv = Conv::Null;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
    int scale = 0; // Decimal scale (positive) for scaled integers
    bool decimal = false;
    qint64 multiplier = 1; // positive SQL scale (never in practice)
};

// Phase marks of one statement; exists only while an observer listens.
struct Timing {
    QElapsedTimer clock;
    qint64 openedNs = -1;               // executed, cursor open: fetching starts (not marked by execute())
    qint64 doneNs = -1;                 // every row read
    qint64 affected = 0;                // execute()
    const RecordSet *loading = nullptr; // query(): its rows, counted once loading ends (or fails)

    void opened() { openedNs = clock.nsecsElapsed(); }
    void done() { doneNs = clock.nsecsElapsed(); }
    // The figures up to the end, or up to the failure.
    void fill(StatementRecord &r) const
    {
        const qint64 end = doneNs >= 0 ? doneNs : clock.nsecsElapsed();
        const qint64 opened = openedNs >= 0 ? openedNs : end;
        r.executeUs = opened / 1000;
        r.fetchUs = (end - opened) / 1000;
        r.rows = loading ? loading->recordCount() : affected;
    }
};

inline QString errorText(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const vedev::Error &x) {
        return x.message();
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return u"erro desconhecido"_s;
    }
}

// A read-only snapshot transaction shared by the reads that take it; it
// ends when the last of them lets go of it.
struct ReadSnapshot {
    IMaster *master = nullptr;
    ITransaction *t = nullptr;
    ~ReadSnapshot()
    {
        fb::Status st(master);
        t->commit(&st); // nothing was written: commit only lets it go
        if (st.failed())
            t->release(); // the attachment is gone; nothing to keep
    }
};

struct Connection::Impl {
    // Guards `att` against cancelOperation from another thread.
    std::mutex attMutex;
    ConnectionParams params;
    IMaster *master = nullptr;
    IUtil *util = nullptr;
    IAttachment *att = nullptr;
    ITransaction *tra = nullptr; // the shared one, when open
    // Reads outside `tra` share `snapshot` while this is set (beginReadSnapshot).
    bool snapshotArmed = false;
    std::shared_ptr<ReadSnapshot> snapshot;
    // Set by a cancel: a detached process holding the engine's large
    // unnamed files (sort files of gigabytes), so that closing the cancelled
    // statement does not wait for the file system to free them. Let go when
    // the next statement starts, once the engine has closed its own.
    std::unique_ptr<LiberacaoSemEspera> liberacao;
    StatementObserver observer;
    Waiter waiter;


    // A new statement: the cancelled one was closed, its files can go.
    void soltaLiberacao()
    {
        std::lock_guard lock(attMutex);
        liberacao.reset();
    }


    // One blocking call into the engine, through the waiter when there is one.
    void aguarda(const std::function<void()> &work)
    {
        if (waiter)
            waiter(work);
        else
            work();
    }


    // Engine errors raised by fn leave naming the statement.
    template <typename Fn>
    static auto naming(const QString &sql, Fn &&fn)
    {
        try {
            return fn();
        } catch (DatabaseError &e) {
            e.attachStatement(sql);
            throw;
        }
    }


    // Runs one statement: fn(Timing *) gets null when nobody observes, so the
    // unobserved path reads no clock.
    template <typename Fn>
    auto run(const QString &sql, const QList<Value> &values, Fn &&fn)
    {
        soltaLiberacao();
        return naming(sql, [&] {
            if (!observer)
                return fn(nullptr);
            return observed(sql, values, fn);
        });
    }


    template <typename Fn>
    auto observed(const QString &sql, const QList<Value> &values, Fn &fn)
    {
        StatementRecord r;
        r.sql = sql;
        r.params = values;
        r.started = QDateTime::currentDateTime();
        r.inTransaction = tra != nullptr;
        Timing t;
        t.clock.start();
        bool reported = false;
        try {
            if constexpr (std::is_void_v<decltype(fn(&t))>) {
                fn(&t);
                t.fill(r);
                reported = true;
                observer(r);
            } else {
                auto result = fn(&t);
                t.fill(r);
                reported = true;
                observer(r);
                return result;
            }
        } catch (...) {
            if (!reported) { // the statement failed, not the observer
                t.fill(r);
                r.error = errorText(std::current_exception());
                if (r.error.isEmpty()) // an empty text means success in the record
                    r.error = u"erro sem mensagem"_s;
                try {
                    observer(r);
                } catch (...) {
                    // the statement's own error is the one to report
                }
            }
            throw;
        }
    }


    void requireOpen() const
    {
        if (!att)
            throw DbLayerError(u"A conexão com o banco de dados não está aberta."_s);
    }


    // Runs fn with the shared transaction, or with the read snapshot when
    // `reading` and one is armed, or with a short one of its own that is
    // committed on success and rolled back on failure.
    template <typename Fn>
    auto withTransaction(Fn &&fn, bool reading = false)
    {
        requireOpen();
        if (tra)
            return fn(tra);
        if (reading) {
            if (const std::shared_ptr<ReadSnapshot> snap = readSnapshot())
                return fn(snap->t);
        }
        Ref<ITransaction> own(begin());
        using R = decltype(fn(own.p));
        try {
            if constexpr (std::is_void_v<R>) {
                fn(own.p);
                commit(own);
            } else {
                R r = fn(own.p);
                commit(own);
                return r;
            }
        } catch (...) {
            fb::Status st(master);
            own->rollback(&st);
            if (!st.failed())
                own.take();
            throw;
        }
    }


    bool inSnapshot(ITransaction *t) const { return snapshot && snapshot->t == t; }


    // What the read-only snapshot may run: a SELECT that neither locks nor is
    // a block (to the engine a selectable block, and a SELECT ... WITH LOCK,
    // are plain SELECTs).
    static bool readsOnly(unsigned stmtType, const QString &sql)
    {
        return stmtType == isc_info_sql_stmt_select
            && !QStringView(sql).trimmed().startsWith(u"EXECUTE", Qt::CaseInsensitive)
            && !sql.contains(u"WITH LOCK", Qt::CaseInsensitive);
    }


    QByteArray dpb(bool create, int pageSize, bool forcedWrites = true) const;


    // Read committed, waiting on locks; with lockTimeout > 0 a wait on a row
    // held by another transaction gives up after that many seconds.
    static QByteArray tpb(int lockTimeout);


    // The snapshot the reads share now, begun on first use; null when the
    // reads run in short transactions of their own.
    std::shared_ptr<ReadSnapshot> readSnapshot();


    ITransaction *begin(int lockTimeout = 0);


    void commit(Ref<ITransaction> &t);


    IStatement *prepare(ITransaction *t, const QString &sql);


    void runQuery(const QString &sql, RecordSet &into, const QList<Value> &values, Timing *timing);


    qint64 runExecute(const QString &sql, const QList<Value> &values, Timing *timing);


    void closeQuietly();

    // Values into and out of the engine's messages (FirebirdMessage.cpp).

    // Input message for the statement's parameters: each value travels in its
    // own type (text as WIN1252 VARCHAR, decimals as scaled BIGINT, ...) and
    // the engine converts it to the parameter's type exactly.
    struct Input {
        Ref<IMessageMetadata> meta;
        std::vector<unsigned char> buffer;
    };


    QByteArray readBlob(ITransaction *t, const ISC_QUAD &id);


    ISC_QUAD writeBlob(ITransaction *t, const QByteArray &data);


    void bindInput(ITransaction *t, IStatement *stmt, const QList<Value> &values, Input &in);


    // Output columns: field definitions and how to read each one.
    void describe(IMessageMetadata *meta, QList<FieldDef> &fields, std::vector<Column> &cols);


    QList<Value> readRow(ITransaction *t, const unsigned char *buf, const std::vector<Column> &cols);
};

} // namespace vedev::db
