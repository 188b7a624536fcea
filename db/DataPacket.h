#pragma once
// The XML data-packet form of a record set (DATAPACKET / METADATA / ROWDATA):
// fields and rows to bytes and back, independent of the record set's cursor.
#include "db/RecordSet.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace vedev::db::datapacket {

// Writes ASCII only (characters outside it as numeric references), so the bytes
// read the same whatever encoding a reader assumes.
QByteArray write(const QList<FieldDef> &fields, qsizetype rowCount,
                 const std::function<const QList<Value> &(qsizetype)> &row);

struct Packet {
    QList<FieldDef> fields;
    std::vector<QList<Value>> rows;
};

// Why a packet could not be read (Portuguese, without the file name).
class BadPacket : public std::runtime_error {
public:
    explicit BadPacket(const QString &reason)
        : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString &reason() const { return m_reason; }
private:
    QString m_reason;
};

// Honours the encoding of the XML declaration; bytes that are not valid UTF-8
// where UTF-8 is assumed are read as Windows-1252. Raises BadPacket.
Packet read(const QByteArray &bytes);

} // namespace vedev::db::datapacket
