/*
 * Writes each executed statement as a block in a UTF-8 text log that also reads as an SQL script.
 * A block holds a numbered header with the start time, an optional line of parameter literals, the
 * SQL with a terminator that does not occur in it, a figures line, an optional in-transaction
 * marker and any error lines. sqlLiteral renders each Value so that LiteralReader can tell its
 * type back from its shape. readStatementLog walks the same layout line by line, rebuilds the
 * StatementRecords and throws FileError at the first line that breaks it. statementLogObserver
 * wraps one shared log in an observer callback.
 */
#include "db/StatementLog.h"

#include "base/Errors.h"

#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace vedev::db {

namespace {

// Writer and reader share these formats and markers, so a written log reads back. kTimeFormat is
// used in block headers and kTimestampFormat inside TIMESTAMP literals.
const QString kTimeFormat = u"yyyy-MM-ddTHH:mm:ss.zzz"_s;
const QString kTimestampFormat = u"yyyy-MM-dd HH:mm:ss.zzz"_s;
const QString kParams = u"-- parâmetros: "_s;
const QString kError = u"-- erro: "_s;
const QString kInTransaction = u"-- em transação"_s;

// ";" unless the text has one; then a run of "^" the text does not contain.
QString terminatorFor(const QString &sql)
{
    // "SELECT 1" gets ";". A text containing ";" and "^" but not "^^" gets "^^". The reader ends
    // the SQL at the first line equal to the terminator, so the terminator must not appear inside
    // it.
    if (!sql.contains(u';'))
        return u";"_s;
    QString t = u"^"_s;
    while (sql.contains(t))
        t += u'^';
    return t;
}

// Printable runs are quoted with doubled apostrophes, and each character below 0x20 becomes
// ASCII_CHAR(code), all joined with " || ". "a\nb" becomes 'a' || ASCII_CHAR(10) || 'b', and empty
// text becomes ''.
QString textLiteral(const QString &text)
{
    QStringList pieces;
    QString quoted;
    const auto flush = [&] {
        if (!quoted.isEmpty())
            pieces << u'\'' + quoted + u'\'';
        quoted.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 0x20) {
            // A line break would end the comment line that carries the value.
            flush();
            pieces << u"ASCII_CHAR(%1)"_s.arg(c.unicode());
        } else if (c == u'\'') {
            quoted += u"''"_s;
        } else {
            quoted += c;
        }
    }
    flush();
    return pieces.isEmpty() ? u"''"_s : pieces.join(u" || "_s);
}

// Reads the literals of a parameter line back into values.
class LiteralReader {
public:
    // Parsing runs left to right, with m_p as the read position in m_s. Any nullopt abandons the
    // whole line, so a partly advanced m_p does not matter.
    explicit LiteralReader(QStringView text) : m_s(text) {}

    // The whole line must be used up: each value is followed by either the end or " | ". "1 |
    // NULL" gives [1, null], and any leftover text makes the line unreadable.
    std::optional<QList<Value>> values()
    {
        QList<Value> out;
        for (;;) {
            const std::optional<Value> v = value();
            if (!v)
                return std::nullopt;
            out << *v;
            if (m_p == m_s.size())
                return out;
            if (!take(u" | "))
                return std::nullopt;
        }
    }

private:
    bool at(QStringView w) const { return m_s.mid(m_p).startsWith(w); }
    bool take(QStringView w)
    {
        if (!at(w))
            return false;
        m_p += w.size();
        return true;
    }

    // A doubled apostrophe yields one apostrophe. Running off the end without a closing apostrophe
    // fails.
    std::optional<QString> quoted()
    {
        if (!take(u"'"))
            return std::nullopt;
        QString out;
        while (m_p < m_s.size()) {
            const QChar c = m_s[m_p++];
            if (c != u'\'') {
                out += c;
            } else if (take(u"'")) {
                out += u'\'';
            } else {
                return out;
            }
        }
        return std::nullopt;
    }

    std::optional<Value> value()
    {
        if (take(u"NULL"))
            return Value();
        if (take(u"DATE ")) {
            const std::optional<QString> q = quoted();
            // A missing or invalid date makes the line unreadable instead of producing a null.
            const QDate d = q ? QDate::fromString(*q, Qt::ISODate) : QDate();
            return d.isValid() ? std::optional<Value>(Value(d)) : std::nullopt;
        }
        if (take(u"TIMESTAMP ")) {
            const std::optional<QString> q = quoted();
            QDateTime dt = q ? QDateTime::fromString(*q, kTimestampFormat) : QDateTime();
            if (!dt.isValid())
                return std::nullopt;
            // Wall-clock value, as the connection fetches timestamps.
            return Value(QDateTime(dt.date(), dt.time(), Qt::UTC));
        }
        // Text can begin with a quoted piece or a control character, which matches what
        // textLiteral emits.
        if (at(u"'") || at(u"ASCII_CHAR("))
            return text();
        // An unquoted token runs to the next " | " or to the end of the line.
        const qsizetype end = m_s.indexOf(u" | ", m_p) < 0 ? m_s.size() : m_s.indexOf(u" | ", m_p);
        const QStringView token = m_s.mid(m_p, end - m_p);
        m_p = end;
        bool ok = false;
        // The type comes from the token's spelling, matching sqlLiteral. An exponent or an n, as
        // in inf and nan, gives a double, a dot gives a Decimal, and anything else gives an
        // integer. For example, "1.5e+00" is a double, "12.50" a Decimal and "-3" an integer.
        if (token.contains(u'e', Qt::CaseInsensitive) || token.contains(u'n', Qt::CaseInsensitive)) {
            const double x = token.toDouble(&ok);
            return ok ? std::optional<Value>(Value(x)) : std::nullopt;
        }
        if (token.contains(u'.')) {
            const std::optional<Decimal> d = Decimal::parse(token);
            return d ? std::optional<Value>(Value(*d)) : std::nullopt;
        }
        const qint64 x = token.toLongLong(&ok);
        return ok ? std::optional<Value>(Value(x)) : std::nullopt;
    }

    std::optional<Value> text()
    {
        QString out;
        do {
            if (at(u"'")) {
                const std::optional<QString> q = quoted();
                if (!q)
                    return std::nullopt;
                out += *q;
            } else if (take(u"ASCII_CHAR(")) {
                const qsizetype close = m_s.indexOf(u')', m_p);
                bool ok = false;
                const int code = close < 0 ? -1 : m_s.mid(m_p, close - m_p).toInt(&ok);
                if (!ok || code < 0 || code > 0xFFFF)
                    return std::nullopt;
                out += QChar(char16_t(code));
                m_p = close + 1;
            } else {
                return std::nullopt;
            }
        } while (take(u" || "));
        return Value(out);
    }

    QStringView m_s;
    qsizetype m_p = 0;
};

} // namespace

QString sqlLiteral(const Value &value)
{
    // An invalid date or timestamp is written as NULL and reads back as a null value. Any
    // alternative not listed above is formatted as text.
    return std::visit([](const auto &x) -> QString {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>)
            return u"NULL"_s;
        else if constexpr (std::is_same_v<T, qint64>)
            return QString::number(x);
        else if constexpr (std::is_same_v<T, Decimal>)
            return x.toString();
        else if constexpr (std::is_same_v<T, double>)
            return QString::number(x, 'e', QLocale::FloatingPointShortest); // the exponent marks a double
        else if constexpr (std::is_same_v<T, QDate>)
            return x.isValid() ? u"DATE '"_s + x.toString(Qt::ISODate) + u'\'' : u"NULL"_s;
        else if constexpr (std::is_same_v<T, QDateTime>)
            return x.isValid() ? u"TIMESTAMP '"_s + x.toString(kTimestampFormat) + u'\'' : u"NULL"_s;
        else
            return textLiteral(x);
    }, value.variant());
}

StatementLog::StatementLog(const QString &path) : m_file(path)
{
    // The file is truncated, so each log starts empty. Writing and flushing the header first makes
    // an unwritable path fail here with FileError.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(u"Não foi possível criar o registro de instruções SQL %1: %2"_s.arg(path, m_file.errorString()));
    const QByteArray head = u"-- VED-EV: registro de instruções SQL (UTF-8). Os \"?\" recebem, na ordem, "
                            "os valores da linha de parâmetros.\n\n"_s.toUtf8();
    if (m_file.write(head) != head.size() || !m_file.flush())
        throw FileError(u"Não foi possível gravar o registro de instruções SQL %1: %2"_s.arg(path, m_file.errorString()));
}

void StatementLog::append(const StatementRecord &r)
{
    // m_count numbers the blocks from 1 within this log.
    QString b = u"-- instrução "_s + QString::number(++m_count) + u"  "_s + r.started.toString(kTimeFormat) + u'\n';
    if (!r.params.isEmpty()) {
        QStringList literals;
        for (const Value &v : r.params)
            literals << sqlLiteral(v);
        b += kParams + literals.join(u" | "_s) + u'\n';
    }
    const QString term = terminatorFor(r.sql);
    const bool wrapped = term != u";"_s;
    // A terminator other than ";" is wrapped in SET TERM lines so the file still runs as a script.
    // With "^" the block reads "SET TERM ^ ;", the SQL, "^", then "SET TERM ; ^". Each of these
    // sits on its own line, as the reader requires.
    if (wrapped)
        b += u"SET TERM "_s + term + u" ;\n"_s;
    b += r.sql + u'\n' + term + u'\n';
    if (wrapped)
        b += u"SET TERM ; "_s + term + u'\n';
    // The figures line is always written, because the reader rejects a block without it.
    b += u"-- execução_us: %1  leitura_us: %2  linhas: %3\n"_s.arg(r.executeUs).arg(r.fetchUs).arg(r.rows);
    // A replay commits after every statement but these, as the program did.
    if (r.inTransaction)
        b += kInTransaction + u'\n';
    if (!r.error.isEmpty()) {
        // Each line of a multi-line error gets the prefix, so the reader can rejoin them with
        // newlines.
        for (const QString &line : r.error.split(u'\n'))
            b += kError + line + u'\n';
    }
    b += u'\n';
    const QByteArray bytes = b.toUtf8();
    // Flushing after every block hands it to the system before append returns; a short write or a
    // failed flush throws FileError.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        throw FileError(u"Não foi possível gravar o registro de instruções SQL %1: %2"_s.arg(m_file.fileName(),
                                                                                              m_file.errorString()));
}

StatementObserver statementLogObserver(const QString &path)
{
    // The shared_ptr lets every copy of the returned callback use one file and one counter.
    // Opening the log can throw FileError here, before any observer exists.
    auto log = std::make_shared<StatementLog>(path);
    return [log](const StatementRecord &r) { log->append(r); };
}

QList<StatementRecord> readStatementLog(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(u"Não foi possível ler o registro de instruções SQL %1: %2"_s.arg(path, f.errorString()));
    // Splitting on newlines leaves an empty last element after the final newline, which the loop
    // skips.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    const qsizetype n = lines.size();
    qsizetype i = 0;
    const auto bad = [&](const QString &what) {
        // Reports the 1-based line under i, clamped to the last line, so running past the end
        // names the final line.
        throw FileError(u"Registro de instruções SQL inválido: %1, linha %2: %3"_s.arg(path).arg(qMin(i, n - 1) + 1).arg(what));
    };
    static const QRegularExpression header(u"^-- instrução (\\d+)  (.*)$"_s);
    static const QRegularExpression setTerm(u"^SET TERM (\\S+) ;$"_s);
    static const QRegularExpression figures(u"^-- execução_us: (\\d+)  leitura_us: (\\d+)  linhas: (-?\\d+)$"_s);

    QList<StatementRecord> out;
    while (i < n) {
        const QRegularExpressionMatch h = header.match(lines[i]);
        if (!h.hasMatch()) {
            // Blank lines and comment lines outside a block are skipped, which covers the file
            // header and the separators between blocks.
            if (lines[i].isEmpty() || lines[i].startsWith(u"--"_s)) {
                ++i;
                continue;
            }
            bad(u"texto fora de um bloco de instrução"_s);
        }
        StatementRecord r;
        // An unparsable time leaves started invalid rather than failing the read.
        r.started = QDateTime::fromString(h.captured(2), kTimeFormat);
        ++i;
        // Optional parts are read in the order append writes them: parameters, SET TERM, SQL,
        // closing SET TERM, figures, transaction marker, then errors.
        if (i < n && lines[i].startsWith(kParams)) {
            const std::optional<QList<Value>> values = LiteralReader(QStringView(lines[i]).mid(kParams.size())).values();
            if (!values)
                bad(u"parâmetros ilegíveis"_s);
            r.params = *values;
            ++i;
        }
        QString term = u";"_s;
        const QRegularExpressionMatch t = i < n ? setTerm.match(lines[i]) : QRegularExpressionMatch();
        if (t.hasMatch()) {
            term = t.captured(1);
            ++i;
        }
        const qsizetype first = i;
        // The SQL is every line before the first line that equals the terminator exactly.
        while (i < n && lines[i] != term)
            ++i;
        if (i == n)
            bad(u"instrução sem o terminador \"%1\""_s.arg(term));
        r.sql = lines.mid(first, i - first).join(u'\n');
        ++i;
        if (t.hasMatch()) {
            // The closing line must match "SET TERM ; " plus the terminator exactly, including the
            // space append writes.
            if (i == n || lines[i] != u"SET TERM ; "_s + term)
                bad(u"falta \"SET TERM ; %1\""_s.arg(term));
            ++i;
        }
        const QRegularExpressionMatch fig = i < n ? figures.match(lines[i]) : QRegularExpressionMatch();
        if (!fig.hasMatch())
            bad(u"falta a linha de medidas"_s);
        r.executeUs = fig.captured(1).toLongLong();
        r.fetchUs = fig.captured(2).toLongLong();
        r.rows = fig.captured(3).toLongLong();
        ++i;
        if (i < n && lines[i] == kInTransaction) {
            r.inTransaction = true;
            ++i;
        }
        QStringList error;
        // Error lines are gathered until the first line without the prefix; a block without errors
        // gets an empty error.
        while (i < n && lines[i].startsWith(kError))
            error << lines[i++].mid(kError.size());
        r.error = error.join(u'\n');
        out << r;
    }
    return out;
}

} // namespace vedev::db
