#pragma once
// The statement log: a UTF-8 text file with one block per statement a
// connection sent, which isql-fb can replay (each statement ends with its own
// terminator line; everything else is a comment) and readStatementLog parses
// back. A block:
//
//   -- instrução 12  2026-12-13T02:10:00.123
//   -- parâmetros: 1 | '2014' | NULL            (only with parameters)
//   SELECT ...                                  (the text verbatim)
//   ;
//   -- execução_us: 1234  leitura_us: 5678  linhas: 42
//   -- em transação                             (only inside the shared transaction)
//   -- erro: ...                                (one line per line of the error)
//
// A statement that contains ";" is wrapped in SET TERM with a terminator it
// does not contain. Parameters are SQL literals in the order of the "?"s.
#include "db/Connection.h"

#include <QFile>

namespace vedev::db {

class StatementLog {
public:
    // Creates the file, or empties it; FileError naming the path and the cause.
    explicit StatementLog(const QString &path);
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    // Writes one block and flushes it (the log is read after crashes too);
    // FileError when the write fails.
    void append(const StatementRecord &record);

private:
    QFile m_file;
    qint64 m_count = 0;
};

// An observer for Connection::setStatementObserver that owns a new log at
// path (FileError when it cannot be created).
StatementObserver statementLogObserver(const QString &path);

// The records of a log file, in order. FileError when the file cannot be read
// or is not a statement log (the message names the line).
QList<StatementRecord> readStatementLog(const QString &path);

// A value as the SQL literal of the parameter line: NULL, 12, -0.05, 1.5e+00,
// DATE '2014-02-28', TIMESTAMP '2014-02-28 13:45:07.123', 'it''s', and control
// characters as ASCII_CHAR(n) joined with ||.
QString sqlLiteral(const Value &value);

} // namespace vedev::db
