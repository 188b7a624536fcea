// A forward-only result read in batches as it is fetched (Connection::openCursor).
#include "db/ConnectionImpl.h"

using namespace Firebird;
using namespace Qt::StringLiterals;

namespace vedev::db {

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

} // namespace vedev::db
