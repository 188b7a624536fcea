/*
 * Builds the exception types and holds the single map from Firebird status codes to DbErrorKind.
 * DatabaseError computes its kind once at construction from that map, so kind() always agrees with
 * errorKindFor.
 */
#include "base/Errors.h"

using namespace Qt::StringLiterals;

namespace vedev {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

DatabaseError::DatabaseError(qint64 gdsCode, int sqlCode, const QString &message, const QString &statement)
    : Error(message), m_gds(gdsCode), m_sqlCode(sqlCode), m_kind(errorKindFor(gdsCode, sqlCode)),
      m_statement(statement) {}

RowCountError::RowCountError(qint64 rows, const QString &statement)
    : Error(u"A consulta deveria retornar exatamente uma linha, mas retornou %1 %2."_s
                .arg(rows)
                .arg(rows == 1 ? u"linha"_s : u"linhas"_s)),
      m_rows(rows), m_statement(statement) {}

GeracaoCancelada::GeracaoCancelada() : Error(u"Geração cancelada"_s) {}

DbErrorKind errorKindFor(qint64 gds, int sqlCode)
{
    switch (gds) {
    case 335544665: case 335544349: return DbErrorKind::UniqueKey;
    case 335544466: case 335544838: case 335544839: return DbErrorKind::ForeignKey;
    case 335544569: case 335544578: case 335544580:
        // These three codes are split by SQLCODE: -206 gives ColumnUnknown, -204 gives
        // TableUnknown, and any other gives Other.
        if (sqlCode == -206) return DbErrorKind::ColumnUnknown;
        if (sqlCode == -204) return DbErrorKind::TableUnknown;
        return DbErrorKind::Other;
    case 335544344: case 335544734: return DbErrorKind::DatabaseNotFound;
    case 335544721: return DbErrorKind::NetworkError;
    case 335544472: return DbErrorKind::LoginFailed;
    case 335544336: return DbErrorKind::Deadlock;
    case 335544334: return DbErrorKind::Conversion;
    case 335544321: return DbErrorKind::Truncation;
    case 335544352: return DbErrorKind::NoPermission;
    case 335544345: return DbErrorKind::LockConflict;
    case 335544878: return DbErrorKind::LockTimeout;
    case 335544794: return DbErrorKind::Cancelled;
    case 335544451: return DbErrorKind::UpdateConflict;
    // Codes not listed here give Other.
    default: return DbErrorKind::Other;
    }
}

} // namespace vedev
