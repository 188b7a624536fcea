#include "base/Errors.h"

namespace vedev {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

DatabaseError::DatabaseError(qint64 gdsCode, int sqlCode, const QString &message)
    : Error(message), m_gds(gdsCode), m_sqlCode(sqlCode), m_kind(errorKindFor(gdsCode, sqlCode)) {}

DbErrorKind errorKindFor(qint64 gds, int sqlCode)
{
    switch (gds) {
    case 335544665: case 335544349: return DbErrorKind::UniqueKey;
    case 335544466: case 335544838: case 335544839: return DbErrorKind::ForeignKey;
    case 335544569: case 335544578: case 335544580:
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
    default: return DbErrorKind::Other;
    }
}

} // namespace vedev
