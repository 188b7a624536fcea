#pragma once
// Exception types of the environment. Problems in the user's data are never
// exceptions: they become error-log rows and the run goes on.
#include <QString>
#include <stdexcept>

namespace vedev {

// Base of every error this program raises. what() gives UTF-8 of message().
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);
    const QString &message() const { return m_message; }
private:
    QString m_message;
};

// Error kinds of the database engine, decided in one place (errorKindFor).
enum class DbErrorKind {
    Other,
    UniqueKey,        // 335544665 / 335544349
    ForeignKey,       // 335544466
    TableUnknown,     // 335544569 with -204
    ColumnUnknown,    // 335544569 with -206
    DatabaseNotFound, // 335544344 and friends
    NetworkError,     // 335544721
    LoginFailed,      // 335544472
    Deadlock,         // 335544336 / update conflict
    Conversion,       // 335544334
    Truncation,       // 335544321
    NoPermission,     // 335544352
    LockConflict,     // 335544345
    LockTimeout,      // 335544878: a wait on a row held by another transaction timed out
    Cancelled,        // 335544794: the statement was cancelled from another thread
    UpdateConflict,   // 335544451
};

// A failure reported by Firebird: first status code (GDS number), SQLCODE and
// the engine's full message (lines joined by "\n"). statement() is the SQL
// text that failed, as sent (empty for failures outside a statement: attach,
// commit of a shared transaction); the message never includes it.
class DatabaseError : public Error {
public:
    DatabaseError(qint64 gdsCode, int sqlCode, const QString &message, const QString &statement = {});
    qint64 gdsCode() const { return m_gds; }
    int sqlCode() const { return m_sqlCode; }
    DbErrorKind kind() const { return m_kind; }
    const QString &statement() const { return m_statement; }
    // The database layer names the statement while the error passes through
    // it; the innermost statement wins.
    void attachStatement(const QString &statement)
    {
        if (m_statement.isEmpty())
            m_statement = statement;
    }
private:
    qint64 m_gds;
    int m_sqlCode;
    DbErrorKind m_kind;
    QString m_statement;
};

DbErrorKind errorKindFor(qint64 gdsCode, int sqlCode);

// A lookup that must find exactly one row found none or several.
class RowCountError : public Error {
public:
    RowCountError(qint64 rows, const QString &statement);
    qint64 rows() const { return m_rows; }
    const QString &statement() const { return m_statement; }
private:
    qint64 m_rows;
    QString m_statement;
};

// Errors of the database layer itself (not the engine): closed connection,
// missing client library, unsupported column type, ...
class DbLayerError : public Error {
public:
    using Error::Error;
};

// Errors of the in-memory record set. Their texts are the English phrases the
// error handler recognises ("Field 'X' not found", ...).
class DatasetError : public Error {
public:
    using Error::Error;
};

// A text that is not a valid date or number where one is required.
class ConversionError : public Error {
public:
    using Error::Error;
};

// The person cancelled the run while it waited on the database; whatever
// it had started was rolled back.
class GeracaoCancelada : public Error {
public:
    GeracaoCancelada();
};

// File and folder failures (create, write, copy).
class FileError : public Error {
public:
    using Error::Error;
};

} // namespace vedev
