#include "db/Connection.h"

#include "base/Errors.h"
#include "base/LiberacaoSemEspera.h"
#include "db/FirebirdClient.h"

#include <ibase.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTime>

#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

using namespace Firebird;
using namespace Qt::StringLiterals;

namespace vedev::db {

namespace {

constexpr unsigned kCharsetWin1252 = 53;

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

QByteArray encodeName(const QString &path)
{
    return QFile::encodeName(path);
}

ISC_DATE toIscDate(const QDate &d)
{
    return ISC_DATE(d.toJulianDay() - 2400001);
}

ISC_TIME toIscTime(const QTime &t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

QDate fromIscDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + 2400001);
}

QTime fromIscTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case 3: return 3; // UNICODE_FSS
    case 4: return 4; // UTF8
    default: return 1;
    }
}

bool isTextType(unsigned t)
{
    return t == SQL_TEXT || t == SQL_VARYING;
}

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

QString errorText(const std::exception_ptr &e)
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

} // namespace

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

    QByteArray dpb(bool create, int pageSize, bool forcedWrites = true) const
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
        return QByteArray(reinterpret_cast<const char *>(b->getBuffer(&st)), int(b->getBufferLength(&st)));
    }

    // Read committed, waiting on locks; with lockTimeout > 0 a wait on a row
    // held by another transaction gives up after that many seconds.
    static QByteArray tpb(int lockTimeout)
    {
        static const unsigned char bytes[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                              isc_tpb_rec_version, isc_tpb_wait};
        QByteArray b(reinterpret_cast<const char *>(bytes), sizeof bytes);
        if (lockTimeout > 0) {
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
    std::shared_ptr<ReadSnapshot> readSnapshot()
    {
        if (!snapshotArmed || tra)
            return {};
        if (!snapshot) {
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

    ITransaction *begin(int lockTimeout = 0)
    {
        fb::Status st(master);
        const QByteArray t = tpb(lockTimeout);
        ITransaction *x = att->startTransaction(&st, unsigned(t.size()), reinterpret_cast<const unsigned char *>(t.constData()));
        st.check();
        return x;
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

    void commit(Ref<ITransaction> &t)
    {
        fb::Status st(master);
        t->commit(&st);
        st.check();
        t.take(); // commit released it
    }

    IStatement *prepare(ITransaction *t, const QString &sql)
    {
        fb::Status st(master);
        const QByteArray text = fb::Win1252::encode(sql);
        IStatement *s = att->prepare(&st, t, unsigned(text.size()), text.constData(), unsigned(params.dialect),
                                     IStatement::PREPARE_PREFETCH_METADATA);
        st.check();
        return s;
    }

    QByteArray readBlob(ITransaction *t, const ISC_QUAD &id)
    {
        fb::Status st(master);
        ISC_QUAD blobId = id;
        Ref<IBlob> blob(att->openBlob(&st, t, &blobId, 0, nullptr));
        st.check();
        QByteArray out;
        char buf[32768];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof buf, buf, &got);
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
                out.append(buf, got);
                continue;
            }
            if (rc == IStatus::RESULT_NO_DATA)
                break;
            st.check();
            break;
        }
        blob->close(&st);
        st.check();
        blob.take();
        return out;
    }

    ISC_QUAD writeBlob(ITransaction *t, const QByteArray &data)
    {
        fb::Status st(master);
        ISC_QUAD id {};
        Ref<IBlob> blob(att->createBlob(&st, t, &id, 0, nullptr));
        st.check();
        for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
            const unsigned n = unsigned(qMin<qsizetype>(32768, data.size() - pos));
            blob->putSegment(&st, n, data.constData() + pos);
            st.check();
        }
        blob->close(&st);
        st.check();
        blob.take();
        return id;
    }

    // Input message for the statement's parameters: each value travels in its
    // own type (text as WIN1252 VARCHAR, decimals as scaled BIGINT, ...) and
    // the engine converts it to the parameter's type exactly.
    struct Input {
        Ref<IMessageMetadata> meta;
        std::vector<unsigned char> buffer;
    };

    void bindInput(ITransaction *t, IStatement *stmt, const QList<Value> &values, Input &in)
    {
        fb::Status st(master);
        Ref<IMessageMetadata> described(stmt->getInputMetadata(&st));
        st.check();
        const unsigned count = described->getCount(&st);
        st.check();
        if (count != unsigned(values.size()))
            throw DbLayerError(u"O comando tem %1 parâmetro(s) e recebeu %2 valor(es)."_s.arg(count).arg(values.size()));
        if (count == 0)
            return;

        Ref<IMetadataBuilder> builder(described->getBuilder(&st));
        st.check();
        std::vector<QByteArray> texts(count);
        std::vector<ISC_QUAD> blobs(count);
        for (unsigned i = 0; i < count; ++i) {
            const Value &v = values.at(int(i));
            const unsigned origType = described->getType(&st, i) & ~1u;
            const unsigned origCharset = described->getCharSet(&st, i);
            st.check();
            unsigned type = origType;
            unsigned length = 0;
            int scale = 0;
            unsigned charset = 0;
            int subType = 0;
            if (v.isNull()) {
                continue; // keep the described type; only the null flag is set
            } else if (v.isText()) {
                texts[i] = fb::Win1252::encode(v.toString());
                if (origType == SQL_BLOB) {
                    blobs[i] = writeBlob(t, texts[i]);
                    continue;
                }
                if (texts[i].size() > 32765)
                    throw DbLayerError(u"Texto longo demais para um parâmetro (%1 bytes)."_s.arg(texts[i].size()));
                type = SQL_VARYING;
                length = unsigned(qMax<qsizetype>(1, texts[i].size()));
                charset = isTextType(origType) ? origCharset : kCharsetWin1252;
            } else if (v.isInteger()) {
                type = SQL_INT64;
                length = sizeof(ISC_INT64);
            } else if (v.isDecimal()) {
                type = SQL_INT64;
                length = sizeof(ISC_INT64);
                scale = -v.toDecimal().scale;
            } else if (v.isFloat()) {
                type = SQL_DOUBLE;
                length = sizeof(double);
            } else if (v.isDate()) {
                type = SQL_TYPE_DATE;
                length = sizeof(ISC_DATE);
            } else if (v.isTimestamp()) {
                type = SQL_TIMESTAMP;
                length = sizeof(ISC_TIMESTAMP);
            }
            builder->setType(&st, i, type | 1);
            builder->setSubType(&st, i, subType);
            builder->setLength(&st, i, length);
            builder->setScale(&st, i, scale);
            builder->setCharSet(&st, i, charset);
            st.check();
        }
        in.meta.reset(builder->getMetadata(&st));
        st.check();
        const unsigned msgLen = in.meta->getMessageLength(&st);
        st.check();
        in.buffer.assign(msgLen, 0);
        unsigned char *buf = in.buffer.data();
        for (unsigned i = 0; i < count; ++i) {
            const Value &v = values.at(int(i));
            const unsigned off = in.meta->getOffset(&st, i);
            const unsigned nullOff = in.meta->getNullOffset(&st, i);
            const unsigned type = in.meta->getType(&st, i) & ~1u;
            st.check();
            auto *nullFlag = reinterpret_cast<short *>(buf + nullOff);
            unsigned char *p = buf + off;
            if (v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            if (v.isText()) {
                if (type == SQL_BLOB) {
                    std::memcpy(p, &blobs[i], sizeof(ISC_QUAD));
                } else {
                    const auto n = static_cast<unsigned short>(texts[i].size());
                    std::memcpy(p, &n, sizeof n);
                    std::memcpy(p + 2, texts[i].constData(), n);
                }
            } else if (v.isInteger()) {
                const ISC_INT64 x = v.toInt();
                std::memcpy(p, &x, sizeof x);
            } else if (v.isDecimal()) {
                const ISC_INT64 x = v.toDecimal().units;
                std::memcpy(p, &x, sizeof x);
            } else if (v.isFloat()) {
                const double x = v.toDouble();
                std::memcpy(p, &x, sizeof x);
            } else if (v.isDate()) {
                const ISC_DATE x = toIscDate(v.toDate());
                std::memcpy(p, &x, sizeof x);
            } else if (v.isTimestamp()) {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP x {toIscDate(dt.date()), toIscTime(dt.time())};
                std::memcpy(p, &x, sizeof x);
            }
        }
    }

    // Output columns: field definitions and how to read each one.
    void describe(IMessageMetadata *meta, QList<FieldDef> &fields, std::vector<Column> &cols)
    {
        fb::Status st(master);
        const unsigned count = meta->getCount(&st);
        st.check();
        cols.assign(count, Column {});
        fields.clear();
        fields.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            Column &c = cols[i];
            FieldDef f;
            f.name = fb::Win1252::instance().decode(meta->getAlias(&st, i), qstrlen(meta->getAlias(&st, i)));
            const unsigned type = meta->getType(&st, i) & ~1u;
            const int sqlScale = meta->getScale(&st, i);
            const int subType = meta->getSubType(&st, i);
            const unsigned charset = meta->getCharSet(&st, i);
            c.length = meta->getLength(&st, i);
            c.offset = meta->getOffset(&st, i);
            c.nullOffset = meta->getNullOffset(&st, i);
            st.check();
            auto integer = [&](Conv conv) {
                c.conv = conv;
                if (sqlScale < 0) {
                    c.decimal = true;
                    c.scale = -sqlScale;
                    f.type = FieldType::Decimal;
                } else {
                    for (int k = 0; k < sqlScale; ++k)
                        c.multiplier *= 10;
                    f.type = FieldType::Integer;
                }
            };
            switch (type) {
            case SQL_TEXT:
                c.conv = Conv::Text;
                f.type = FieldType::Text;
                f.size = int(c.length) / bytesPerChar(charset);
                break;
            case SQL_VARYING:
                c.conv = Conv::Varying;
                f.type = FieldType::Text;
                f.size = int(c.length) / bytesPerChar(charset);
                break;
            case SQL_SHORT: integer(Conv::Short); break;
            case SQL_LONG: integer(Conv::Long); break;
            case SQL_INT64: integer(Conv::Int64); break;
            case SQL_FLOAT:
                c.conv = Conv::Float;
                f.type = FieldType::Float;
                break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                c.conv = Conv::Double;
                f.type = FieldType::Float;
                break;
            case SQL_TYPE_DATE:
                c.conv = Conv::Date;
                f.type = FieldType::Date;
                break;
            case SQL_TYPE_TIME:
                c.conv = Conv::Time;
                f.type = FieldType::Text;
                f.size = 8;
                break;
            case SQL_TIMESTAMP:
                c.conv = Conv::Timestamp;
                f.type = FieldType::Timestamp;
                break;
            case SQL_BLOB:
                c.conv = Conv::Blob;
                f.type = FieldType::Text;
                f.size = subType == 1 ? 32767 : 65535; // memo widths; values are kept whole
                break;
            case SQL_BOOLEAN:
                c.conv = Conv::Boolean;
                f.type = FieldType::Integer;
                break;
            case SQL_NULL:
                c.conv = Conv::Null;
                f.type = FieldType::Text;
                f.size = 1;
                break;
            default:
                throw DbLayerError(u"Tipo de coluna não suportado (%1) em \"%2\"."_s.arg(type).arg(f.name));
            }
            fields.append(f);
        }
    }

    QList<Value> readRow(ITransaction *t, const unsigned char *buf, const std::vector<Column> &cols)
    {
        const fb::Win1252 &cp = fb::Win1252::instance();
        QList<Value> row;
        row.reserve(qsizetype(cols.size()));
        for (const Column &c : cols) {
            if (*reinterpret_cast<const short *>(buf + c.nullOffset) != 0 || c.conv == Conv::Null) {
                row.emplace_back();
                continue;
            }
            const unsigned char *p = buf + c.offset;
            auto integer = [&](qint64 x) {
                if (c.decimal)
                    row.emplace_back(Decimal {x, c.scale});
                else
                    row.emplace_back(x * c.multiplier);
            };
            switch (c.conv) {
            case Conv::Text:
                row.emplace_back(cp.decode(reinterpret_cast<const char *>(p), c.length));
                break;
            case Conv::Varying: {
                unsigned short n;
                std::memcpy(&n, p, sizeof n);
                row.emplace_back(cp.decode(reinterpret_cast<const char *>(p + 2), n));
                break;
            }
            case Conv::Short: {
                qint16 x;
                std::memcpy(&x, p, sizeof x);
                integer(x);
                break;
            }
            case Conv::Long: {
                qint32 x;
                std::memcpy(&x, p, sizeof x);
                integer(x);
                break;
            }
            case Conv::Int64: {
                qint64 x;
                std::memcpy(&x, p, sizeof x);
                integer(x);
                break;
            }
            case Conv::Float: {
                float x;
                std::memcpy(&x, p, sizeof x);
                row.emplace_back(double(x));
                break;
            }
            case Conv::Double: {
                double x;
                std::memcpy(&x, p, sizeof x);
                row.emplace_back(x);
                break;
            }
            case Conv::Date: {
                ISC_DATE x;
                std::memcpy(&x, p, sizeof x);
                row.emplace_back(fromIscDate(x));
                break;
            }
            case Conv::Time: {
                ISC_TIME x;
                std::memcpy(&x, p, sizeof x);
                row.emplace_back(fromIscTime(x).toString(u"hh:mm:ss"_s));
                break;
            }
            case Conv::Timestamp: {
                ISC_TIMESTAMP x;
                std::memcpy(&x, p, sizeof x);
                // Wall-clock value as stored: UTC keeps it clear of daylight-saving gaps.
                row.emplace_back(QDateTime(fromIscDate(x.timestamp_date), fromIscTime(x.timestamp_time), Qt::UTC));
                break;
            }
            case Conv::Blob: {
                ISC_QUAD id;
                std::memcpy(&id, p, sizeof id);
                const QByteArray bytes = readBlob(t, id);
                row.emplace_back(cp.decode(bytes.constData(), bytes.size()));
                break;
            }
            case Conv::Boolean:
                row.emplace_back(qint64(*p ? 1 : 0));
                break;
            case Conv::Null:
                row.emplace_back();
                break;
            }
        }
        return row;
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

    void runQuery(const QString &sql, RecordSet &into, const QList<Value> &values, Timing *timing)
    {
        // False when the statement is no plain SELECT (a block, a procedure,
        // a locking read) and `t` is the read-only snapshot: it runs again in
        // a transaction that may write.
        const auto run = [&](ITransaction *t) -> bool {
            fb::Status st(master);
            Ref<IStatement> stmt(prepare(t, sql));
            const unsigned stmtType = stmt->getType(&st);
            st.check();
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
            std::vector<unsigned char> buffer(qMax(1u, msgLen));

            into.beginLoad(fields);
            struct EndLoad { // the set stays usable when the fetch fails
                RecordSet &rs;
                ~EndLoad() { rs.endLoad(); }
            } endLoad {into};
            if (timing)
                timing->loading = &into;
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
        if (!withTransaction(run, true))
            withTransaction(run);
    }

    qint64 runExecute(const QString &sql, const QList<Value> &values, Timing *timing)
    {
        return withTransaction([&](ITransaction *t) -> qint64 {
            fb::Status st(master);
            Ref<IStatement> stmt(prepare(t, sql));
            Input in;
            bindInput(t, stmt.p, values, in);
            const unsigned stmtType = stmt->getType(&st);
            st.check();
            if (stmtType == isc_info_sql_stmt_start_trans || stmtType == isc_info_sql_stmt_commit
                || stmtType == isc_info_sql_stmt_rollback)
                throw DbLayerError(u"Use startTransaction/commit/rollback da conexão em vez de SQL de transação."_s);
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

    void closeQuietly()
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
};

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection()
{
    d->closeQuietly();
}

void Connection::open(const ConnectionParams &params)
{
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
    std::lock_guard lock(d->attMutex);
    d->att = att;
}

void Connection::cancelOperation()
{
    std::lock_guard lock(d->attMutex);
    if (!d->att)
        return;
    if (!d->liberacao)
        d->liberacao = LiberacaoSemEspera::dosArquivosSemNome(kTamanhoLiberacaoSemEspera);
    fb::Status st(d->master);
    d->att->cancelOperation(&st, fb_cancel_raise);
    // Nothing running is not an error worth reporting here.
}

void Connection::close()
{
    if (!d->att)
        return;
    std::lock_guard lock(d->attMutex);
    fb::Status st(d->master);
    d->snapshotArmed = false;
    d->snapshot.reset();
    if (d->tra) {
        d->tra->rollback(&st);
        if (st.failed())
            d->tra->release();
        d->tra = nullptr;
    }
    st.clear();
    d->att->detach(&st);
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
        if (execute(s.sql, s.params) == 0 && s.mustTouchOne)
            throw DatasetError(u"Record not found or changed by another user"_s);
    }
    if (own)
        own->commit();
    rs.markApplied();
}

void Connection::prepare(const QString &sql)
{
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

// ---------------------------------------------------------------- cursor

struct Cursor::Impl {
    static constexpr size_t kLote = 1000; // rows per fetch batch
    static constexpr qint64 kLoteMs = 50; // or as many as came in this long

    Connection::Impl *c = nullptr;
    QString sql;
    QList<Value> params;
    Ref<ITransaction> own;
    std::shared_ptr<ReadSnapshot> snapshot; // the reads' snapshot it runs in, if any
    ITransaction *t = nullptr;
    Ref<IStatement> stmt;
    Ref<IResultSet> rs;
    Ref<IMessageMetadata> outMeta;
    QList<FieldDef> fields;
    std::vector<Column> cols;
    std::vector<unsigned char> buffer;
    std::vector<QList<Value>> lote;
    size_t pos = 0;
    bool fim = false;     // the engine has no more rows
    bool fechado = false; // statement ended and reported
    RecordSet linha{u"CdsGeral"_s};
    RecordSet::Filter filtro;
    qint64 lidas = 0;
    // For the statement observer.
    bool observado = false;
    StatementRecord registro;
    QElapsedTimer relogio;
    qint64 execucaoNs = 0, leituraNs = 0;

    ~Impl() { encerra(QString()); }

    void abre()
    {
        fb::Status st(c->master);
        if (c->tra) {
            t = c->tra;
        } else if ((snapshot = c->readSnapshot())) {
            t = snapshot->t;
        } else {
            own.reset(c->begin());
            t = own.p;
        }
        stmt.reset(c->prepare(t, sql));
        if (snapshot && !Connection::Impl::readsOnly(stmt->getType(&st), sql)) {
            // Not a plain SELECT: it may write or lock, which the read-only
            // snapshot refuses.
            st.check();
            stmt->free(&st);
            st.check();
            stmt.take();
            snapshot.reset();
            own.reset(c->begin());
            t = own.p;
            stmt.reset(c->prepare(t, sql));
        }
        st.check();
        Connection::Impl::Input in;
        c->bindInput(t, stmt.p, params, in);
        outMeta.reset(stmt->getOutputMetadata(&st));
        st.check();
        c->describe(outMeta.p, fields, cols);
        const unsigned msgLen = outMeta->getMessageLength(&st);
        st.check();
        buffer.assign(qMax(1u, msgLen), 0);
        const unsigned tipo = stmt->getType(&st);
        st.check();
        if (tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd) {
            rs.reset(stmt->openCursor(&st, t, in.meta.p, in.buffer.data(), outMeta.p, 0));
            st.check();
        } else {
            // EXECUTE PROCEDURE, INSERT ... RETURNING: at most one row.
            stmt->execute(&st, t, in.meta.p, in.buffer.data(), cols.empty() ? nullptr : outMeta.p,
                          cols.empty() ? nullptr : buffer.data());
            st.check();
            if (!cols.empty())
                lote.push_back(c->readRow(t, buffer.data(), cols));
            fim = true;
        }
    }

    void leLote()
    {
        lote.clear();
        pos = 0;
        fb::Status st(c->master);
        QElapsedTimer tempo;
        tempo.start();
        while (lote.size() < kLote) {
            const int rc = rs->fetchNext(&st, buffer.data());
            if (rc != IStatus::RESULT_OK) {
                st.check();
                fim = true;
                break;
            }
            lote.push_back(c->readRow(t, buffer.data(), cols));
            if ((lote.size() & 63) == 0 && tempo.elapsed() >= kLoteMs)
                break;
        }
    }

    // Ends the statement (commit of its own transaction when it ended well)
    // and reports it; the view becomes empty. `erro` empty: it succeeded.
    void encerra(const QString &erro)
    {
        if (fechado)
            return;
        fechado = true;
        // Closing a statement that sorted a large result makes the engine
        // free its sort files (gigabytes for the whole journal, most of a
        // second): a detached process frees them instead, so that neither
        // the run nor a cancel waits for it.
        const auto liberacao = LiberacaoSemEspera::dosArquivosSemNome(kTamanhoLiberacaoSemEspera);
        fb::Status st(c->master);
        if (rs) {
            rs->close(&st);
            if (!st.failed())
                rs.take();
            st.clear();
        }
        rs.reset();
        if (stmt) {
            stmt->free(&st);
            if (!st.failed())
                stmt.take();
            st.clear();
        }
        stmt.reset();
        if (own) {
            if (erro.isEmpty() && fim)
                own->commit(&st);
            else
                own->rollback(&st);
            if (!st.failed())
                own.take();
        }
        own.reset();
        snapshot.reset();
        lote.clear();
        pos = 0;
        linha.beginLoad(fields);
        linha.endLoad();
        if (observado && c->observer) {
            registro.executeUs = execucaoNs / 1000;
            registro.fetchUs = leituraNs / 1000;
            registro.rows = lidas;
            registro.error = erro;
            try {
                c->observer(registro);
            } catch (...) {
                // a cursor's end is no place to fail
            }
        }
    }
};

Cursor::Cursor(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

Cursor::~Cursor() = default;

bool Cursor::next()
{
    for (;;) {
        if (d->pos >= d->lote.size()) {
            if (d->fim || d->fechado) {
                d->encerra(QString());
                return false;
            }
            try {
                QElapsedTimer tempo;
                tempo.start();
                Connection::Impl::naming(d->sql, [&] { d->c->aguarda([&] { d->leLote(); }); });
                d->leituraNs += tempo.nsecsElapsed();
            } catch (...) {
                QString erro = errorText(std::current_exception());
                d->encerra(erro.isEmpty() ? u"erro sem mensagem"_s : erro);
                throw;
            }
            continue;
        }
        d->linha.replaceWithRow(std::move(d->lote[d->pos++]));
        ++d->lidas;
        if (d->filtro && !d->filtro(RowView(d->linha, 0)))
            continue;
        return true;
    }
}

const RecordSet &Cursor::row() const
{
    return d->linha;
}

qint64 Cursor::rowsRead() const
{
    return d->lidas;
}

void Cursor::setFilter(RecordSet::Filter keep)
{
    d->filtro = std::move(keep);
}

void Cursor::close()
{
    d->encerra(QString());
}

std::unique_ptr<Cursor> Connection::openCursor(const QString &sql, const QList<Value> &params)
{
    d->requireOpen();
    d->soltaLiberacao();
    auto impl = std::make_unique<Cursor::Impl>();
    impl->c = d.get();
    impl->sql = sql;
    impl->params = params;
    if (d->observer) {
        impl->observado = true;
        impl->registro.sql = sql;
        impl->registro.params = params;
        impl->registro.started = QDateTime::currentDateTime();
        impl->registro.inTransaction = d->tra != nullptr;
    }
    QElapsedTimer tempo;
    tempo.start();
    try {
        Impl::naming(sql, [&] { d->aguarda([&] { impl->abre(); }); });
    } catch (...) {
        impl->execucaoNs = tempo.nsecsElapsed();
        const QString erro = errorText(std::current_exception());
        impl->encerra(erro.isEmpty() ? u"erro sem mensagem"_s : erro);
        throw;
    }
    impl->execucaoNs = tempo.nsecsElapsed();
    impl->linha.beginLoad(impl->fields);
    impl->linha.endLoad();
    return std::unique_ptr<Cursor>(new Cursor(std::move(impl)));
}

void Connection::setStatementObserver(StatementObserver observer)
{
    d->observer = std::move(observer);
}

void Connection::beginReadSnapshot()
{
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
    const RecordSet rs = query(u"SELECT GEN_ID("_s + generator + u", "_s + QString::number(increment) + u") FROM RDB$DATABASE"_s);
    return rs.at(0, 0).toInt();
}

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
