/*
 * Splits SQL script text into statements by scanning it one character at a time, with a terminator
 * that SET TERM statements can change partway through. Quoted strings and names are copied whole,
 * and comments become a single space. runSqlScript sends each statement to a Connection, drops
 * isql-only settings, and turns COMMIT into a commit followed by a new transaction when one is
 * open. criaBancoDoEsquema creates the database and runs every schema resource through
 * runSqlScript on one connection.
 */
#include "db/SqlScript.h"

#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vedev::db {

namespace {

// "SET TERM ^" (the old terminator already cut off) -> "^"
QString newTerminator(const QString &stmt)
{
    // The anchors require the whole statement to be SET TERM plus one token. In "SET TERM ^ ;" the
    // splitter stops at ";", so "SET TERM ^" reaches this function and yields "^".
    static const QRegularExpression re(u"^SET\\s+TERM\\s+(\\S+)\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(stmt);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool isSkipped(const QString &stmt)
{
    // Only the start of the statement is tested. The \b stops a longer word such as "SET NAMESX"
    // from matching, and CONNECT and CREATE DATABASE need whitespace after them.
    static const QRegularExpression re(
        u"^(SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|LIST|STATS|PLAN|COUNT|HEADING|WARNINGS|BAIL)\\b|CONNECT\\s|CREATE\\s+(DATABASE|SCHEMA)\\s)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}

bool isCommit(const QString &stmt)
{
    // Only a bare COMMIT or COMMIT WORK counts; any other COMMIT form is executed like an ordinary
    // statement.
    static const QRegularExpression re(u"^COMMIT(\\s+WORK)?$"_s, QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}

} // namespace

QStringList splitSqlScript(const QString &script)
{
    QStringList out;
    QString term = u";"_s;
    QString cur;
    const qsizetype n = script.size();
    qsizetype i = 0;

    // A statement that only changes the terminator is not output; it updates term, so later text
    // splits on the new one. Empty pieces, such as the one between ";;", are dropped.
    auto finish = [&] {
        const QString stmt = cur.trimmed();
        cur.clear();
        if (stmt.isEmpty())
            return;
        const QString t = newTerminator(stmt);
        if (!t.isEmpty())
            term = t;
        else
            out.append(stmt);
    };

    while (i < n) {
        const QChar c = script.at(i);
        // A terminator inside quotes never splits a statement. For 'it''s' the doubled quote is
        // stepped over and the copy ends after the last quote. An unclosed quote runs to the end
        // of the script, and qMin keeps end within the text.
        if (c == u'\'' || c == u'"') {
            // quoted string or name; a doubled quote stays inside
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    break;
                if (script.at(j) == c) {
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = qMin(j + 1, n);
            cur += QStringView(script).mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && script.at(i + 1) == u'-') {
            // The newline itself is kept, and the space keeps the tokens on either side of the
            // comment apart.
            while (i < n && script.at(i) != u'\n')
                ++i;
            cur += u' ';
        } else if (c == u'/' && i + 1 < n && script.at(i + 1) == u'*') {
            const qsizetype end = script.indexOf(u"*/"_s, i + 2);
            // An unclosed block comment swallows the rest of the script.
            i = end < 0 ? n : end + 2;
            cur += u' ';
        } else if (QStringView(script).mid(i).startsWith(term)) {
            i += term.size();
            finish();
        } else {
            cur += c;
            ++i;
        }
    }
    // Emits the last statement even when it has no terminator.
    finish();
    return out;
}

void runSqlScript(Connection &conn, const QString &script)
{
    for (const QString &stmt : splitSqlScript(script)) {
        if (isSkipped(stmt))
            continue;
        if (isCommit(stmt)) {
            // With no open transaction the COMMIT line is simply dropped.
            if (conn.inTransaction()) {
                conn.commit();
                conn.startTransaction();
            }
            continue;
        }
        try {
            conn.execute(stmt);
        } catch (const DatabaseError &e) {
            // Keeps the error codes and statement and appends the failing text to the message.
            throw DatabaseError(e.gdsCode(), e.sqlCode(), e.message() + u"\n"_s + stmt, e.statement());
        }
    }
}

void criaBancoDoEsquema(const ConnectionParams &params, bool forcedWrites)
{
    Connection::createDatabase(params, 8192, forcedWrites);
    Connection conn;
    conn.open(params);
    QDir dir(u":/schema"_s);
    // QDir::Name sorting sets the order the schema scripts run in. An unreadable file stops the
    // run with FileError.
    const QStringList files = dir.entryList({u"*.sql"_s}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw FileError(u"Não foi possível ler o script do esquema "_s + f.fileName());
        runSqlScript(conn, QString::fromUtf8(f.readAll()));
    }
    conn.close();
}

} // namespace vedev::db
