/*
 * Implements Connection on the Firebird OO API. Impl holds the master and util interfaces, the
 * attachment att, the one explicit transaction tra, and an optional read-only snapshot that reads
 * may share. query and execute pass through d->run and d->aguarda into runQuery and runExecute,
 * which get their transaction from withTransaction. Every Firebird call reports into an fb::Status
 * that is passed to check(). After an explicit free, close or commit, take() makes the Ref give up
 * the pointer. att is written under attMutex, which lets cancelOperation be called from another
 * thread while an attach or statement is running.
 */
#include "db/ConnectionImpl.h"

#include <QFile>

#include <optional>

using namespace Firebird;
using namespace Qt::StringLiterals;

namespace vedev::db {

namespace {

QByteArray encodeName(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace


// The user name and password are encoded as Win1252 and the charset name as UTF-8. When creating a
// database, the page size and database charset are added, plus force_write 0 only when
// forcedWrites is false; otherwise the engine default applies.
QByteArray Connection::Impl::dpb(bool create, int pageSize, bool forcedWrites) const
{
    fb::Status st(master);
    Ref<IXpbBuilder> b(util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    st.check();
    b->insertString(&st, isc_dpb_user_name, fb::Win1252::encode(params.user).constData());
    b->insertString(&st, isc_dpb_password, fb::Win1252::encode(params.password).constData());
    b->insertString(&st, isc_dpb_lc_ctype, params.charset.toUtf8().constData());
    b->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
    // A server that accepts the connection but never answers must not
    // leave the person waiting minutes without a word.
    if (params.connectTimeout > 0)
        b->insertInt(&st, isc_dpb_connect_timeout, params.connectTimeout);
    if (create) {
        b->insertInt(&st, isc_dpb_page_size, pageSize);
        b->insertString(&st, isc_dpb_set_db_charset, params.charset.toUtf8().constData());
        if (!forcedWrites)
            b->insertInt(&st, isc_dpb_force_write, 0);
    }
    st.check();
    // The buffer is copied so the bytes outlive the builder that Ref releases.
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer(&st)), int(b->getBufferLength(&st)));
}


// Read committed, waiting on locks; with lockTimeout > 0 a wait on a row
// held by another transaction gives up after that many seconds.
QByteArray Connection::Impl::tpb(int lockTimeout)
{
    // Read committed with record versions, writable, waiting on locks.
    static const unsigned char bytes[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                          isc_tpb_rec_version, isc_tpb_wait};
    QByteArray b(reinterpret_cast<const char *>(bytes), sizeof bytes);
    if (lockTimeout > 0) {
        // Written as tag, length 4, then the value little-endian: 10 seconds adds the tag, 4,
        // 0x0A, 0, 0, 0.
        const quint32 n = quint32(lockTimeout);
        b.append(char(isc_tpb_lock_timeout));
        b.append(char(4));
        for (int i = 0; i < 4; ++i) // little-endian, as the engine reads TPB integers
            b.append(char((n >> (8 * i)) & 0xFF));
    }
    return b;
}


// The snapshot the reads share now, begun on first use; null when the
// reads run in short transactions of their own.
std::shared_ptr<ReadSnapshot> Connection::Impl::readSnapshot()
{
    // There is no shared snapshot while reads are not armed or while an explicit transaction is
    // open; in that case reads run inside tra.
    if (!snapshotArmed || tra)
        return {};
    if (!snapshot) {
        // A read-only concurrency transaction, so every read that shares it sees the same
        // committed state until it is reset.
        static const unsigned char bytes[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
        fb::Status st(master);
        ITransaction *x = att->startTransaction(&st, unsigned(sizeof bytes), bytes);
        st.check();
        auto s = std::make_shared<ReadSnapshot>();
        s->master = master;
        s->t = x;
        snapshot = std::move(s);
    }
    return snapshot;
}


// The caller owns the transaction returned and must commit or roll it back.
ITransaction *Connection::Impl::begin(int lockTimeout)
{
    fb::Status st(master);
    const QByteArray t = tpb(lockTimeout);
    ITransaction *x = att->startTransaction(&st, unsigned(t.size()), reinterpret_cast<const unsigned char *>(t.constData()));
    st.check();
    return x;
}


void Connection::Impl::commit(Ref<ITransaction> &t)
{
    fb::Status st(master);
    t->commit(&st);
    st.check();
    t.take(); // commit released it
}


// The SQL is encoded as Win1252, like the user and password, and prepared in the connection's
// dialect.
IStatement *Connection::Impl::prepare(ITransaction *t, const QString &sql)
{
    fb::Status st(master);
    const QByteArray text = fb::Win1252::encode(sql);
    IStatement *s = att->prepare(&st, t, unsigned(text.size()), text.constData(), unsigned(params.dialect),
                                 IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    return s;
}


void Connection::Impl::runQuery(const QString &sql, RecordSet &into, const QList<Value> &values, Timing *timing)
{
    // False when the statement is no plain SELECT (a block, a procedure,
    // a locking read) and `t` is the read-only snapshot: it runs again in
    // a transaction that may write.
    const auto run = [&](ITransaction *t) -> bool {
        fb::Status st(master);
        Ref<IStatement> stmt(prepare(t, sql));
        const unsigned stmtType = stmt->getType(&st);
        st.check();
        // This test comes before any input is bound or rows are loaded, so `into` is untouched
        // when the statement is sent to a writable transaction.
        if (inSnapshot(t) && !readsOnly(stmtType, sql)) {
            stmt->free(&st);
            st.check();
            stmt.take();
            return false;
        }
        Input in;
        bindInput(t, stmt.p, values, in);
        Ref<IMessageMetadata> outMeta(stmt->getOutputMetadata(&st));
        st.check();
        QList<FieldDef> fields;
        std::vector<Column> cols;
        describe(outMeta.p, fields, cols);
        const unsigned msgLen = outMeta->getMessageLength(&st);
        st.check();
        // The buffer holds at least one byte, so data() is valid even when the output message has
        // zero length.
        std::vector<unsigned char> buffer(qMax(1u, msgLen));

        into.beginLoad(fields);
        struct EndLoad { // the set stays usable when the fetch fails
            RecordSet &rs;
            ~EndLoad() { rs.endLoad(); }
        } endLoad {into};
        if (timing)
            timing->loading = &into;
        // The loop stops on any result other than RESULT_OK. check() then separates the end of
        // data from a fetch error.
        if (stmtType == isc_info_sql_stmt_select || stmtType == isc_info_sql_stmt_select_for_upd) {
            Ref<IResultSet> rs(stmt->openCursor(&st, t, in.meta.p, in.buffer.data(), outMeta.p, 0));
            st.check();
            if (timing)
                timing->opened();
            for (;;) {
                const int rc = rs->fetchNext(&st, buffer.data());
                if (rc != IStatus::RESULT_OK) {
                    st.check();
                    break;
                }
                into.appendRowUnchecked(readRow(t, buffer.data(), cols));
            }
            rs->close(&st);
            st.check();
            rs.take();
        } else {
            // EXECUTE PROCEDURE, INSERT ... RETURNING: at most one row.
            stmt->execute(&st, t, in.meta.p, in.buffer.data(), cols.empty() ? nullptr : outMeta.p,
                          cols.empty() ? nullptr : buffer.data());
            st.check();
            if (timing)
                timing->opened();
            // A row is added only when the statement has output columns.
            if (!cols.empty())
                into.appendRowUnchecked(readRow(t, buffer.data(), cols));
        }
        stmt->free(&st);
        st.check();
        stmt.take();
        if (timing)
            timing->done();
        return true;
    };
    // The first call allows the snapshot. A false from run means the statement was refused there,
    // and it runs again through the plain call.
    if (!withTransaction(run, true))
        withTransaction(run);
}


qint64 Connection::Impl::runExecute(const QString &sql, const QList<Value> &values, Timing *timing)
{
    return withTransaction([&](ITransaction *t) -> qint64 {
        fb::Status st(master);
        Ref<IStatement> stmt(prepare(t, sql));
        Input in;
        bindInput(t, stmt.p, values, in);
        const unsigned stmtType = stmt->getType(&st);
        st.check();
        // Transaction statements in SQL are refused, so tra stays the only record of an open
        // transaction.
        if (stmtType == isc_info_sql_stmt_start_trans || stmtType == isc_info_sql_stmt_commit
            || stmtType == isc_info_sql_stmt_rollback)
            throw DbLayerError(u"Use startTransaction/commit/rollback da conexão em vez de SQL de transação."_s);
        // A SELECT given to execute opens and closes its cursor without fetching any rows.
        if (stmtType == isc_info_sql_stmt_select || stmtType == isc_info_sql_stmt_select_for_upd) {
            Ref<IResultSet> rs(stmt->openCursor(&st, t, in.meta.p, in.buffer.data(), nullptr, 0));
            st.check();
            rs->close(&st);
            st.check();
            rs.take();
        } else {
            Ref<IMessageMetadata> outMeta(stmt->getOutputMetadata(&st));
            st.check();
            const unsigned outCount = outMeta->getCount(&st);
            const unsigned outLen = outMeta->getMessageLength(&st);
            st.check();
            std::vector<unsigned char> outBuf(qMax(1u, outLen));
            stmt->execute(&st, t, in.meta.p, in.buffer.data(), outCount ? outMeta.p : nullptr,
                          outCount ? outBuf.data() : nullptr);
            st.check();
        }
        const qint64 affected = qint64(stmt->getAffectedRecords(&st));
        st.check();
        stmt->free(&st);
        st.check();
        stmt.take();
        if (timing) {
            timing->affected = affected;
            timing->done();
        }
        return affected;
    });
}


// Errors are ignored here. A failed rollback or detach releases the handle instead, so the
// destructor that calls this does not throw.
void Connection::Impl::closeQuietly()
{
    if (tra) {
        fb::Status st(master);
        tra->rollback(&st);
        if (st.failed())
            tra->release();
        tra = nullptr;
    }
    if (att) {
        fb::Status st(master);
        att->detach(&st);
        if (st.failed())
            att->release();
        att = nullptr;
    }
}

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection()
{
    d->closeQuietly();
}

void Connection::open(const ConnectionParams &params)
{
    // Opening again detaches the previous attachment first.
    if (d->att)
        close();
    d->params = params;
    d->master = fb::master(params.clientLibrary);
    d->util = d->master->getUtilInterface();
    const QByteArray dpb = d->dpb(false, 0);
    Ref<IProvider> provider(d->master->getDispatcher());
    fb::Status st(d->master);
    IAttachment *att = provider->attachDatabase(&st, encodeName(params.database).constData(), unsigned(dpb.size()),
                                                reinterpret_cast<const unsigned char *>(dpb.constData()));
    st.check();
    // att is published only after the attach succeeds. A failed attach leaves the previous state,
    // with att null.
    std::lock_guard lock(d->attMutex);
    d->att = att;
}

void Connection::cancelOperation()
{
    std::lock_guard lock(d->attMutex);
    if (!d->att)
        return;
    // liberacao is created on the first cancel while attached and dropped by close.
    if (!d->liberacao)
        d->liberacao = LiberacaoSemEspera::dosArquivosSemNome(kTamanhoLiberacaoSemEspera);
    fb::Status st(d->master);
    // The status is ignored: cancelling when nothing is running is not reported.
    d->att->cancelOperation(&st, fb_cancel_raise);
    // Nothing running is not an error worth reporting here.
}

void Connection::close()
{
    if (!d->att)
        return;
    std::lock_guard lock(d->attMutex);
    fb::Status st(d->master);
    // Snapshot reads are disarmed and the snapshot dropped before detaching.
    d->snapshotArmed = false;
    d->snapshot.reset();
    if (d->tra) {
        d->tra->rollback(&st);
        if (st.failed())
            d->tra->release();
        d->tra = nullptr;
    }
    // Cleared so that a failed rollback does not make the detach look failed.
    st.clear();
    d->att->detach(&st);
    // When the detach fails, the handle is released and att set to null before the error is
    // raised, so the connection counts as closed either way.
    if (st.failed()) {
        d->att->release();
        d->att = nullptr;
        st.check();
    }
    d->att = nullptr;
    d->liberacao.reset(); // the engine has let go of everything
}

bool Connection::isOpen() const
{
    return d->att != nullptr;
}

const ConnectionParams &Connection::params() const
{
    return d->params;
}

RecordSet Connection::query(const QString &sql, const QList<Value> &params)
{
    RecordSet rs;
    query(sql, rs, params);
    return rs;
}

void Connection::query(const QString &sql, RecordSet &into, const QList<Value> &params)
{
    d->run(sql, params, [&](Timing *t) { d->aguarda([&] { d->runQuery(sql, into, params, t); }); });
}

RecordSet Connection::queryOne(const QString &sql, const QList<Value> &params)
{
    RecordSet rs = query(sql, params);
    // Zero rows and two or more rows both raise RowCountError.
    if (rs.recordCount() != 1)
        throw RowCountError(rs.recordCount(), sql);
    return rs;
}

qint64 Connection::execute(const QString &sql, const QList<Value> &params)
{
    return d->run(sql, params, [&](Timing *t) {
        qint64 n = 0;
        d->aguarda([&] { n = d->runExecute(sql, params, t); });
        return n;
    });
}

void Connection::applyUpdates(RecordSet &rs)
{
    const QList<RecordSet::PendingStatement> statements = rs.pendingStatements();
    if (statements.isEmpty())
        return;
    // Several statements must land together: without an open transaction the
    // log gets one of its own, so a failure leaves neither database nor log half done.
    std::optional<Transaction> own;
    if (!inTransaction())
        own.emplace(*this);
    for (const RecordSet::PendingStatement &s : statements) {
        // A statement marked mustTouchOne that changes no row aborts the rest of the list.
        if (execute(s.sql, s.params) == 0 && s.mustTouchOne)
            throw DatasetError(u"Record not found or changed by another user"_s);
    }
    if (own)
        own->commit();
    // Marked applied only after every statement ran and any transaction opened here was committed.
    rs.markApplied();
}

void Connection::prepare(const QString &sql)
{
    // Prepares and frees the statement only, so errors in the SQL come out without executing it.
    Impl::naming(sql, [&] {
        d->withTransaction([&](ITransaction *t) {
            fb::Status st(d->master);
            Ref<IStatement> stmt(d->prepare(t, sql));
            stmt->free(&st);
            st.check();
            stmt.take();
        });
    });
}

void Connection::setWaiter(Waiter waiter)
{
    d->waiter = std::move(waiter);
}

void Connection::setStatementObserver(StatementObserver observer)
{
    d->observer = std::move(observer);
}

void Connection::beginReadSnapshot()
{
    // Only arms the snapshot; the transaction starts on the first read, in readSnapshot.
    d->snapshotArmed = true;
}

void Connection::endReadSnapshot()
{
    d->snapshotArmed = false;
    d->snapshot.reset();
}

void Connection::startTransaction(int lockTimeoutSeconds)
{
    d->requireOpen();
    // Only one explicit transaction is allowed at a time; nesting is refused.
    if (d->tra)
        throw DbLayerError(u"Já existe uma transação aberta nesta conexão."_s);
    d->tra = d->begin(lockTimeoutSeconds);
}

void Connection::commit()
{
    d->requireOpen();
    if (!d->tra)
        throw DbLayerError(u"Não há transação aberta para confirmar."_s);
    fb::Status st(d->master);
    d->tra->commit(&st);
    if (st.failed()) {
        // The transaction stays open: the caller decides to retry or roll back.
        st.check();
    }
    d->tra = nullptr;
    d->snapshot.reset(); // the next read sees what was just committed
}

void Connection::rollback()
{
    d->requireOpen();
    if (!d->tra)
        throw DbLayerError(u"Não há transação aberta para desfazer."_s);
    fb::Status st(d->master);
    ITransaction *t = d->tra;
    // The snapshot is dropped before the rollback, whatever the rollback's outcome.
    d->snapshot.reset();
    d->tra->rollback(&st);
    if (st.failed()) {
        t->release();
        d->tra = nullptr;
        st.check();
    }
    d->tra = nullptr;
}

bool Connection::inTransaction() const
{
    return d->tra != nullptr;
}

qint64 Connection::generatorValue(const QString &generator, qint64 increment)
{
    // The generator name goes into the SQL text as given. An increment of 0 reads the current
    // value without changing it.
    const RecordSet rs = query(u"SELECT GEN_ID("_s + generator + u", "_s + QString::number(increment) + u") FROM RDB$DATABASE"_s);
    return rs.at(0, 0).toInt();
}

// Uses a temporary Impl that is never attached. The new database is detached right after creation,
// so open must be called to use it.
void Connection::createDatabase(const ConnectionParams &params, int pageSize, bool forcedWrites)
{
    Impl tmp;
    tmp.params = params;
    tmp.master = fb::master(params.clientLibrary);
    tmp.util = tmp.master->getUtilInterface();
    const QByteArray dpb = tmp.dpb(true, pageSize, forcedWrites);
    Ref<IProvider> provider(tmp.master->getDispatcher());
    fb::Status st(tmp.master);
    IAttachment *att = provider->createDatabase(&st, encodeName(params.database).constData(), unsigned(dpb.size()),
                                                reinterpret_cast<const unsigned char *>(dpb.constData()));
    st.check();
    att->detach(&st);
    if (st.failed()) {
        att->release();
        st.check();
    }
}

} // namespace vedev::db
