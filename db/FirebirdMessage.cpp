// Values into and out of the engine's messages: parameters bound in their
// own types, output columns described and read, blobs written and read.
#include "db/ConnectionImpl.h"

#include <QTime>

#include <cstring>

using namespace Firebird;
using namespace Qt::StringLiterals;

namespace vedev::db {

namespace {

// Character set id given to text parameters whose described column is not text, so the engine
// reads the bytes Win1252::encode produces as that set.
constexpr unsigned kCharsetWin1252 = 53;

ISC_DATE toIscDate(const QDate &d)
{
    // Shifts a Qt Julian day onto the engine's day count, whose day zero is Julian day 2400001;
    // the next day gives 1.
    return ISC_DATE(d.toJulianDay() - 2400001);
}

ISC_TIME toIscTime(const QTime &t)
{
    // The engine's time unit is a tenth of a millisecond, so 00:00:01.5 (1500 ms) is stored as
    // 15000.
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

QDate fromIscDate(ISC_DATE d)
{
    // Inverse of toIscDate: adding the same offset back turns ISC_DATE 0 into Julian day 2400001.
    return QDate::fromJulianDay(qint64(d) + 2400001);
}

QTime fromIscTime(ISC_TIME t)
{
    // Integer division drops the tenths of a millisecond, so 15007 reads back as 1500 ms.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

// Bytes one character takes in the given character set; describe uses it to turn a text column's
// byte length into a width in characters.
int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case 3: return 3; // UNICODE_FSS
    case 4: return 4; // UTF8
    default: return 1;
    }
}

// Expects a type whose nullable bit has already been cleared.
bool isTextType(unsigned t)
{
    return t == SQL_TEXT || t == SQL_VARYING;
}

} // namespace


// Reads a whole blob in transaction t by appending its segments into one array; an empty blob
// gives an empty array.
QByteArray Connection::Impl::readBlob(ITransaction *t, const ISC_QUAD &id)
{
    fb::Status st(master);
    // openBlob takes a non-const id, so the caller's id is copied first.
    ISC_QUAD blobId = id;
    Ref<IBlob> blob(att->openBlob(&st, t, &blobId, 0, nullptr));
    st.check();
    QByteArray out;
    char buf[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, sizeof buf, buf, &got);
        // RESULT_SEGMENT means the segment was longer than the buffer and its rest comes with the
        // next call, so both results keep reading.
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            out.append(buf, got);
            continue;
        }
        if (rc == IStatus::RESULT_NO_DATA)
            break;
        // Any other result should carry an error, which check() raises; the break covers a result
        // that carries none.
        st.check();
        break;
    }
    blob->close(&st);
    st.check();
    // Reached only once close() has succeeded; on a throw before this point the Ref still holds
    // the open blob.
    blob.take();
    return out;
}


// Creates a blob in transaction t from data and returns its id, ready to be placed in a parameter;
// empty data gives a blob with no segments written.
ISC_QUAD Connection::Impl::writeBlob(ITransaction *t, const QByteArray &data)
{
    fb::Status st(master);
    ISC_QUAD id {};
    Ref<IBlob> blob(att->createBlob(&st, t, &id, 0, nullptr));
    st.check();
    // Writes 32768-byte segments: 70000 bytes go out as 32768, 32768 and 4464.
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


// Fills `in` with metadata and a message buffer for the values. The first pass rebuilds each
// described parameter to the type its value carries, so the engine converts it to the column's
// type; text bound to a blob parameter is written into a blob in t at this point. The second pass
// copies the values into the buffer at the offsets the rebuilt metadata gives. Throws DbLayerError
// when the value count differs from the parameter count.
void Connection::Impl::bindInput(ITransaction *t, IStatement *stmt, const QList<Value> &values, Input &in)
{
    fb::Status st(master);
    Ref<IMessageMetadata> described(stmt->getInputMetadata(&st));
    st.check();
    const unsigned count = described->getCount(&st);
    st.check();
    if (count != unsigned(values.size()))
        throw DbLayerError(u"O comando tem %1 parâmetro(s) e recebeu %2 valor(es)."_s.arg(count).arg(values.size()));
    // With no parameters `in` is left untouched.
    if (count == 0)
        return;

    Ref<IMetadataBuilder> builder(described->getBuilder(&st));
    st.check();
    // Encoded texts and blob ids are kept per parameter until the second pass copies them into the
    // buffer.
    std::vector<QByteArray> texts(count);
    std::vector<ISC_QUAD> blobs(count);
    for (unsigned i = 0; i < count; ++i) {
        const Value &v = values.at(int(i));
        // Clearing the low bit removes the nullable flag, leaving the base type to compare.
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
            // Text for a blob parameter becomes a blob now and keeps the described blob type, so
            // only its id goes into the message.
            if (origType == SQL_BLOB) {
                blobs[i] = writeBlob(t, texts[i]);
                continue;
            }
            // The limit leaves room in a VARCHAR for the two-byte length that precedes the bytes.
            if (texts[i].size() > 32765)
                throw DbLayerError(u"Texto longo demais para um parâmetro (%1 bytes)."_s.arg(texts[i].size()));
            type = SQL_VARYING;
            // Never zero, so an empty text still gets a one-byte field; its length prefix will be
            // 0.
            length = unsigned(qMax<qsizetype>(1, texts[i].size()));
            // A text column keeps its own character set; any other column gets WIN1252, which
            // matches the encoded bytes.
            charset = isTextType(origType) ? origCharset : kCharsetWin1252;
        } else if (v.isInteger()) {
            type = SQL_INT64;
            length = sizeof(ISC_INT64);
        } else if (v.isDecimal()) {
            type = SQL_INT64;
            length = sizeof(ISC_INT64);
            // Decimals go as scaled 64-bit integers: 12.34 held as 1234 units at scale 2 is sent
            // with scale -2.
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
        // Setting the low bit makes each rebuilt parameter nullable, so the message has a null
        // flag for it.
        builder->setType(&st, i, type | 1);
        builder->setSubType(&st, i, subType);
        builder->setLength(&st, i, length);
        builder->setScale(&st, i, scale);
        builder->setCharSet(&st, i, charset);
        st.check();
    }
    // The built metadata fixes the offsets and the message length; the buffer is zero-filled to
    // that length.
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
        // The type is read back from the built metadata, so a text parameter shows SQL_BLOB only
        // when it kept the described blob type.
        const unsigned type = in.meta->getType(&st, i) & ~1u;
        st.check();
        // The null indicator is a short: -1 marks null and 0 a value.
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
                // Fits in unsigned short because texts over 32765 bytes were rejected in the first
                // pass.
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
            // A timestamp is its date and its time of day, each converted like a lone date or
            // time.
            ISC_TIMESTAMP x {toIscDate(dt.date()), toIscTime(dt.time())};
            std::memcpy(p, &x, sizeof x);
        }
    }
}


// Output columns: field definitions and how to read each one.
void Connection::Impl::describe(IMessageMetadata *meta, QList<FieldDef> &fields, std::vector<Column> &cols)
{
    fb::Status st(master);
    const unsigned count = meta->getCount(&st);
    st.check();
    // Both outputs are reset; cols[i] and fields[i] describe the same output column i.
    cols.assign(count, Column {});
    fields.clear();
    fields.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Column &c = cols[i];
        FieldDef f;
        // The alias is read as WIN1252 bytes up to its terminating zero.
        f.name = fb::Win1252::instance().decode(meta->getAlias(&st, i), qstrlen(meta->getAlias(&st, i)));
        const unsigned type = meta->getType(&st, i) & ~1u;
        const int sqlScale = meta->getScale(&st, i);
        const int subType = meta->getSubType(&st, i);
        const unsigned charset = meta->getCharSet(&st, i);
        // Length and offsets are where readRow later finds the value and its null flag in each
        // fetched message.
        c.length = meta->getLength(&st, i);
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        st.check();
        // Exact numbers: a negative scale gives a Decimal with that many places (scale -2 gives 2
        // places), while a positive scale keeps an Integer and multiplies by ten per step, so
        // scale 2 multiplies by 100.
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
            // Byte length over bytes per character: a UTF8 column of 40 bytes is 10 characters
            // wide.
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
            // Times are returned as "hh:mm:ss" text, hence the width of 8.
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
            // Any other type stops the description, naming the column.
            throw DbLayerError(u"Tipo de coluna não suportado (%1) em \"%2\"."_s.arg(type).arg(f.name));
        }
        fields.append(f);
    }
}


// Turns one fetched message into one value per column of cols; blob columns are read through t,
// the transaction the blob ids belong to.
QList<Value> Connection::Impl::readRow(ITransaction *t, const unsigned char *buf, const std::vector<Column> &cols)
{
    const fb::Win1252 &cp = fb::Win1252::instance();
    QList<Value> row;
    row.reserve(qsizetype(cols.size()));
    for (const Column &c : cols) {
        // A nonzero null indicator, or a column typed SQL_NULL, gives a null value.
        if (*reinterpret_cast<const short *>(buf + c.nullOffset) != 0 || c.conv == Conv::Null) {
            row.emplace_back();
            continue;
        }
        const unsigned char *p = buf + c.offset;
        // Applies the column's scale: raw 1234 at scale 2 gives Decimal 12.34, raw 5 with
        // multiplier 100 gives 500.
        auto integer = [&](qint64 x) {
            if (c.decimal)
                row.emplace_back(Decimal {x, c.scale});
            else
                row.emplace_back(x * c.multiplier);
        };
        switch (c.conv) {
        case Conv::Text:
            // Fixed-length text is decoded at its full byte length, trailing blanks included.
            row.emplace_back(cp.decode(reinterpret_cast<const char *>(p), c.length));
            break;
        case Conv::Varying: {
            // A VARCHAR value starts with a two-byte byte count, followed by the bytes.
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
            // Each blob column costs a separate open and read while the row is converted.
            const QByteArray bytes = readBlob(t, id);
            row.emplace_back(cp.decode(bytes.constData(), bytes.size()));
            break;
        }
        case Conv::Boolean:
            // Any nonzero byte reads as 1.
            row.emplace_back(qint64(*p ? 1 : 0));
            break;
        case Conv::Null:
            row.emplace_back();
            break;
        }
    }
    return row;
}

} // namespace vedev::db
