/*
 * Converts a record set's fields and rows to the XML data-packet form and back. write builds the
 * ASCII bytes by hand: a METADATA section with one FIELD per field, then one ROW per row carrying
 * an attribute for each non-null value. For integer and decimal columns it derives the type name
 * from the values. read decodes the bytes, removes the declared encoding, shelters
 * control-character references, and parses with QXmlStreamReader; fieldFor and valueFor turn FIELD
 * and ROW attributes back into definitions and values. Both directions map a field name to its
 * attribute name through attributeName, so a written name is matched again on reading.
 */
#include "db/DataPacket.h"

#include "base/Errors.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace vedev::db::datapacket {

namespace {

bool nameStart(char32_t c)
{
    // ASCII letters are tested by folding case with | 0x20: 'A' (0x41) becomes 'a' (0x61), while
    // '@' (0x40) becomes '`' (0x60), which is outside a-z. Code points from 0x80 up go to
    // QChar::isLetter.
    return c == U'_' || (c < 0x80 ? ((c | 0x20) >= U'a' && (c | 0x20) <= U'z') : QChar::isLetter(c));
}

bool nameChar(char32_t c)
{
    // Digits, '-' and '.' are accepted only after the first character, because attributeName
    // applies nameStart to the first one.
    return nameStart(c) || (c >= U'0' && c <= U'9') || c == U'-' || c == U'.';
}

// Column names may hold characters an XML attribute name cannot ("RDB$X", blanks):
// such characters become "_xHHHH_".
QString attributeName(const QString &field)
{
    QString out;
    bool first = true;
    // Iterates code points rather than UTF-16 units, so a supplementary character becomes one
    // escape with its full value, e.g. U+1F600 gives "_x1F600_". rightJustified pads shorter
    // values to four digits: "RDB$X" gives "RDB_x0024_X", and "1A" gives "_x0031_A".
    for (const char32_t c : QStringView(field).toUcs4()) {
        if (first ? nameStart(c) : nameChar(c))
            out += QString::fromUcs4(&c, 1);
        else
            out += u"_x"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0') + u'_';
        // Only the first code point must pass nameStart; every later one is checked with nameChar.
        first = false;
    }
    return out;
}

// Attribute value in ASCII: markup escaped, everything else as numeric references.
void appendEscaped(QByteArray &out, QStringView text)
{
    // Walks UTF-16 units and joins a valid surrogate pair into one code point, so it is written as
    // a single reference (U+1F600 becomes "&#128512;", not two references).
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD; // a lone surrogate cannot be written in XML
        }
        switch (c) {
        case U'&': out += "&amp;"; continue;
        case U'<': out += "&lt;"; continue;
        case U'>': out += "&gt;"; continue;
        case U'"': out += "&quot;"; continue;
        default: break;
        }
        // Printable ASCII goes out as itself. Everything below 0x20, including tab and newline,
        // and everything from 0x7F up becomes a decimal reference, e.g. 'é' becomes "&#233;".
        // shelterControlReferences is what lets read accept the control references again.
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += "&#";
            out += QByteArray::number(uint(c));
            out += ';';
        }
    }
}

// column holds only the non-null values; write fills it for Integer and Decimal fields alone.
// Integer gives "i4" unless some value leaves the 32-bit range, e.g. 3000000000 gives "i8". For
// Decimal, *decimals becomes the largest scale present, and an empty column leaves it 0. For other
// types *decimals is not touched.
QString fieldTypeName(const FieldDef &f, const std::vector<const Value *> &column, int *decimals)
{
    switch (f.type) {
    case FieldType::Text: return u"string"_s;
    case FieldType::Integer: {
        for (const Value *v : column) {
            const qint64 i = v->toInt();
            if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
                return u"i8"_s;
        }
        return u"i4"_s;
    }
    case FieldType::Decimal:
        *decimals = 0;
        for (const Value *v : column)
            *decimals = qMax(*decimals, v->toDecimal().scale);
        return u"fixed"_s;
    case FieldType::Float: return u"r8"_s;
    case FieldType::Date: return u"date"_s;
    case FieldType::Timestamp: return u"SQLdateTime"_s;
    }
    return u"string"_s;
}

// Produces the text that valueFor reads back for the same type: dates as eight digits (year,
// month, day), timestamps as those digits, 'T', then the time with milliseconds.
QString packetText(FieldType type, const Value &v)
{
    switch (type) {
    case FieldType::Text: return v.toString();
    case FieldType::Integer: return QString::number(v.toInt());
    case FieldType::Decimal: return v.toDecimal().toString();
    // FloatingPointShortest writes the fewest digits that read back to the same double.
    // QString::number uses '.' as the separator, matching the QLocale::c() parse in valueFor.
    case FieldType::Float: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Date: return v.toDate().toString(u"yyyyMMdd"_s);
    case FieldType::Timestamp: return v.toDateTime().toString(u"yyyyMMdd'T'hh:mm:sszzz"_s);
    }
    return v.toString();
}

// ------------------------------------------------------------------ reading

QString decode(const QByteArray &bytes)
{
    // After a UTF-8 byte-order mark any declared encoding is ignored. If the remaining bytes are
    // not valid UTF-8, they are read as Windows-1252 instead.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString s = utf8(bytes.mid(3));
        if (!utf8.hasError())
            return s;
        QStringDecoder cp("windows-1252");
        return cp(bytes.mid(3));
    }
    // FF FE selects little-endian and FE FF big-endian UTF-16. The two-byte mark is dropped and no
    // declaration is consulted.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16(bytes.mid(2));
    }
    QByteArray encoding;
    // The encoding is searched for only inside the declaration, up to "?>". Without "?>", left(0)
    // is empty and nothing matches.
    if (bytes.startsWith("<?xml")) {
        const qsizetype end = bytes.indexOf("?>");
        static const QRegularExpression re(uR"(encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"_s);
        const auto m = re.match(QString::fromLatin1(bytes.left(end < 0 ? 0 : end)));
        if (m.hasMatch())
            encoding = m.captured(1).toLatin1();
    }
    const QByteArray lower = encoding.toLower();
    // A declared "utf-8" or "utf8", in any case, falls through to the lenient UTF-8/Windows-1252
    // path below. Any other name must be known to QStringDecoder and decode without error,
    // otherwise BadPacket is raised.
    if (!encoding.isEmpty() && lower != "utf-8" && lower != "utf8") {
        QStringDecoder dec(encoding.constData());
        if (!dec.isValid())
            throw BadPacket(u"codificação desconhecida \""_s + QString::fromLatin1(encoding) + u'"');
        QString s = dec(bytes);
        if (dec.hasError())
            throw BadPacket(u"bytes inválidos para a codificação \""_s + QString::fromLatin1(encoding) + u'"');
        return s;
    }
    // UTF-8 assumed; files written by older programs carry Windows-1252 bytes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    if (!utf8.hasError())
        return s;
    QStringDecoder cp("windows-1252");
    return cp(bytes);
}

// The text is already decoded: drop the declaration's encoding so the parser
// does not decode it a second time.
QString withoutEncodingDeclaration(QString text)
{
    if (!text.startsWith(u"<?xml"))
        return text;
    const qsizetype end = text.indexOf(u"?>");
    if (end < 0)
        return text;
    // The leading whitespace is part of the match, so `<?xml version="1.0" encoding="x"?>` becomes
    // `<?xml version="1.0"?>`. Only the declaration itself is edited.
    static const QRegularExpression re(uR"(\s+encoding\s*=\s*["'][^"']*["'])"_s);
    QString decl = text.left(end);
    decl.remove(re);
    return decl + text.mid(end);
}

// XML 1.0 forbids control characters even as references, but a value may hold
// one: before parsing, such references are moved to plane 16 (which no
// Windows-1252 text can contain) and moved back in the values read.
constexpr char32_t kControlBase = 0x10FF00;

// Each "&#...;" reference to a control character other than tab, LF and CR is rewritten as a hex
// reference at kControlBase plus its code, e.g. "&#1;" becomes "&#x10ff01;". An "&#" with no ';'
// within ten characters ends the scan, leaving later references as they are.
QString shelterControlReferences(QString text)
{
    qsizetype from = 0;
    while ((from = text.indexOf(u"&#", from)) >= 0) {
        const qsizetype end = text.indexOf(u';', from);
        if (end < 0 || end - from > 10)
            break;
        const QStringView ref = QStringView(text).mid(from + 2, end - from - 2);
        bool ok = false;
        // Only a lowercase 'x' marks hex. "&#X1;" fails the decimal parse, so ok stays false and
        // the reference is left alone. "&#0;" is sheltered as 0x10FF00.
        const uint c = ref.startsWith(u'x') ? ref.mid(1).toUInt(&ok, 16) : ref.toUInt(&ok, 10);
        if (ok && c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) {
            const QString repl = u"&#x"_s + QString::number(uint(kControlBase + c), 16) + u';';
            text.replace(from, end - from + 1, repl);
            // Continues after the replacement; its code is 0x10FF00 or more, so it would never be
            // rewritten again anyway.
            from += repl.size();
        } else {
            from = end + 1;
        }
    }
    return text;
}

// All 32 sheltered code points share one high surrogate, so the search looks for that unit and
// lets the following low surrogate decide. U+10FF01 (pair DBFF DF01) becomes U+0001. The pair
// shrinks to one unit, hence the single ++i.
QString restoreControls(QStringView v)
{
    QString out = v.toString();
    const QChar high = QChar::highSurrogate(kControlBase);
    for (qsizetype i = 0; (i = out.indexOf(high, i)) >= 0;) {
        if (i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(out[i], out[i + 1]);
            if (c >= kControlBase && c < kControlBase + 0x20) {
                out.replace(i, 2, QChar(char16_t(c - kControlBase)));
                ++i;
                continue;
            }
        }
        // A lone high surrogate, or a pair outside the sheltered range, is kept; the search moves
        // past it.
        ++i;
    }
    return out;
}

// A field as read: its definition, the attribute name that ROW elements use for it, and the
// DECIMALS count valueFor pads decimal values to.
struct ReadField {
    FieldDef def;
    QString attribute;
    int decimals = 0;
};

// attrname is required and fieldtype must be in the table; either failure throws BadPacket. The
// signed and unsigned integer names all map to Integer, while write only ever produces "i4" or
// "i8". *decimals is set only for Decimal fields.
FieldDef fieldFor(const QXmlStreamAttributes &a, int *decimals)
{
    FieldDef f;
    f.name = a.value(u"attrname"_s).toString();
    if (f.name.isEmpty())
        throw BadPacket(u"campo sem nome (attrname)"_s);
    const QString type = a.value(u"fieldtype"_s).toString();
    static const QHash<QString, FieldType> types = {
        {u"string"_s, FieldType::Text},      {u"string.uni"_s, FieldType::Text},
        {u"i1"_s, FieldType::Integer},       {u"i2"_s, FieldType::Integer},
        {u"i4"_s, FieldType::Integer},       {u"i8"_s, FieldType::Integer},
        {u"ui1"_s, FieldType::Integer},      {u"ui2"_s, FieldType::Integer},
        {u"ui4"_s, FieldType::Integer},      {u"fixed"_s, FieldType::Decimal},
        {u"fixedFMT"_s, FieldType::Decimal}, {u"r8"_s, FieldType::Float},
        {u"date"_s, FieldType::Date},        {u"dateTime"_s, FieldType::Timestamp},
        {u"SQLdateTime"_s, FieldType::Timestamp},
    };
    const auto it = types.constFind(type);
    if (it == types.constEnd())
        throw BadPacket(u"tipo \""_s + type + u"\" desconhecido no campo "_s + f.name);
    f.type = *it;
    bool ok = true;
    if (f.type == FieldType::Text) {
        const auto width = a.value(u"WIDTH"_s);
        // A missing WIDTH gives 20, the same default write uses for a size of 0 or less. A
        // non-numeric or negative WIDTH is rejected.
        f.size = width.isEmpty() ? 20 : width.toInt(&ok);
        if (!ok || f.size < 0)
            throw BadPacket(u"largura inválida no campo "_s + f.name);
    }
    if (f.type == FieldType::Decimal) {
        const auto dec = a.value(u"DECIMALS"_s);
        *decimals = dec.isEmpty() ? 0 : dec.toInt(&ok);
        if (!ok || *decimals < 0 || *decimals > 18)
            throw BadPacket(u"casas decimais inválidas no campo "_s + f.name);
    }
    // required is true only when the attribute reads "true" in any case; a missing or different
    // value means false.
    f.required = a.value(u"required"_s).compare(u"true"_s, Qt::CaseInsensitive) == 0;
    return f;
}

// "yyyymmdd"; an invalid date when the text is anything else.
QDate compactDate(QStringView t)
{
    // Exactly eight digits. n / 10000 is the year, n / 100 % 100 the month and n % 100 the day.
    // 12345678 yields month 56, so the QDate is invalid and the caller raises BadPacket.
    if (t.size() != 8)
        return QDate();
    int n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return QDate();
        n = n * 10 + (c.unicode() - u'0');
    }
    return QDate(n / 10000, n / 100 % 100, n % 100);
}

// Each failure becomes a BadPacket that names the text and the field. Text values are passed
// through restoreControls only when the sheltering surrogate occurs in them.
Value valueFor(const ReadField &f, QStringView text)
{
    const auto bad = [&]() -> BadPacket {
        return BadPacket(u"valor \""_s + text.toString() + u"\" inválido no campo "_s + f.def.name);
    };
    switch (f.def.type) {
    case FieldType::Text:
        return Value(text.contains(QChar::highSurrogate(kControlBase)) ? restoreControls(text) : text.toString());
    case FieldType::Integer:
        try {
            // Parsing goes through Value's own string-to-integer conversion; its ConversionError
            // is turned into the packet error.
            return Value(Value(text.toString()).toInt());
        } catch (const ConversionError &) {
            throw bad();
        }
    case FieldType::Decimal: {
        auto d = Decimal::parse(text);
        // Text containing a comma is refused whatever Decimal::parse makes of it.
        if (!d || text.contains(u','))
            throw bad();
        // Written with fewer decimals than the field's: pad, the value is the same.
        while (d->scale < f.decimals && d->units > std::numeric_limits<qint64>::min() / 10
               && d->units < std::numeric_limits<qint64>::max() / 10) {
            // Example: "1.5" with DECIMALS 3 starts as units 15, scale 1 and becomes 1500, scale
            // 3. Padding stops once another factor of ten could overflow qint64, so a huge value
            // keeps a smaller scale.
            d->units *= 10;
            ++d->scale;
        }
        return Value(*d);
    }
    case FieldType::Float: {
        bool ok = false;
        // The C locale fixes '.' as the decimal separator, whatever the system locale.
        const double v = QLocale::c().toDouble(text, &ok);
        if (!ok)
            throw bad();
        return Value(v);
    }
    case FieldType::Date: {
        const QDate d = compactDate(text);
        if (!d.isValid())
            throw bad();
        return Value(d);
    }
    case FieldType::Timestamp: {
        const QString t = text.toString();
        // Tries the form packetText writes first, then the same without milliseconds, then a bare
        // date taken as midnight.
        QDateTime dt = QDateTime::fromString(t, u"yyyyMMdd'T'hh:mm:sszzz"_s);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, u"yyyyMMdd'T'hh:mm:ss"_s);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, u"yyyyMMdd"_s);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid())
            throw bad();
        return Value(dt);
    }
    }
    // Reached only for a type value outside the enumerators handled above.
    throw bad();
}

} // namespace

// row(r) must return row r's values in field order, with at least fields.size() entries, and the
// same values on every call. It is called once or twice per row for each Integer or Decimal
// column, then once per row for ROWDATA. column keeps pointers into the returned lists, so they
// must stay valid across later calls until fieldTypeName returns.
QByteArray write(const QList<FieldDef> &fields, qsizetype rowCount,
                 const std::function<const QList<Value> &(qsizetype)> &row)
{
    QByteArray out;
    out.reserve(256 + rowCount * 64);
    // No encoding is declared because every byte written is ASCII.
    out += "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    QList<QByteArray> names;
    for (int c = 0; c < fields.size(); ++c) {
        const FieldDef &f = fields[c];
        std::vector<const Value *> column;
        if (f.type == FieldType::Integer || f.type == FieldType::Decimal) {
            for (qsizetype r = 0; r < rowCount; ++r)
                if (!row(r)[c].isNull())
                    column.push_back(&row(r)[c]);
        }
        int decimals = 0;
        const QString type = fieldTypeName(f, column, &decimals);
        out += "<FIELD attrname=\"";
        appendEscaped(out, f.name);
        out += "\" fieldtype=\"" + type.toLatin1() + '"';
        if (f.type == FieldType::Text)
            out += " WIDTH=\"" + QByteArray::number(f.size > 0 ? f.size : 20) + '"';
        if (f.type == FieldType::Decimal)
            out += " DECIMALS=\"" + QByteArray::number(decimals) + "\" WIDTH=\"18\"";
        if (f.required)
            out += " required=\"true\"";
        out += "/>";
        QByteArray name;
        // Computed once per field and reused for every ROW. read rebuilds the same name from
        // attrname with attributeName to match it.
        appendEscaped(name, attributeName(f.name));
        names.append(name);
    }
    out += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (qsizetype r = 0; r < rowCount; ++r) {
        const QList<Value> &values = row(r);
        out += "<ROW";
        for (int c = 0; c < fields.size(); ++c) {
            const Value &v = values[c];
            if (v.isNull())
                continue; // a missing attribute is a null
            out += ' ' + names[c] + "=\"";
            appendEscaped(out, packetText(fields[c].type, v));
            out += '"';
        }
        out += "/>";
    }
    out += "</ROWDATA></DATAPACKET>";
    return out;
}

// Empty or whitespace-only input is rejected before decoding. The steps must run in order: decode,
// then drop the declared encoding so the parser takes the QString as it is, then shelter control
// references the parser would otherwise refuse.
Packet read(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        throw BadPacket(u"arquivo vazio"_s);
    QXmlStreamReader xml(shelterControlReferences(withoutEncodingDeclaration(decode(bytes))));
    Packet p;
    std::vector<ReadField> fields;
    bool haveMetadata = false, haveRows = false;

    const auto where = [&xml]() -> QString {
        return u" (linha "_s + QString::number(xml.lineNumber()) + u", coluna "_s
            + QString::number(xml.columnNumber()) + u')';
    };
    // The first start element must be DATAPACKET. A parse error there is reported with its
    // position instead of as a missing element.
    if (!xml.readNextStartElement()) {
        if (xml.hasError())
            throw BadPacket(xml.errorString() + where());
        throw BadPacket(u"elemento DATAPACKET ausente"_s);
    }
    if (xml.name() != u"DATAPACKET"_s)
        throw BadPacket(u"elemento raiz \""_s + xml.name().toString() + u"\" no lugar de DATAPACKET"_s);

    while (xml.readNextStartElement()) {
        if (xml.name() == u"METADATA"_s) {
            haveMetadata = true;
            while (xml.readNextStartElement()) {
                if (xml.name() != u"FIELDS"_s) {
                    xml.skipCurrentElement();
                    continue;
                }
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"FIELD"_s) {
                        ReadField f;
                        // An invalid FIELD throws at once and aborts the whole read. Fields keep
                        // the order of their FIELD elements.
                        f.def = fieldFor(xml.attributes(), &f.decimals);
                        f.attribute = attributeName(f.def.name);
                        fields.push_back(f);
                    }
                    // Consumes the FIELD's contents and end tag, and likewise skips any other
                    // element inside FIELDS.
                    xml.skipCurrentElement();
                }
            }
        } else if (xml.name() == u"ROWDATA"_s) {
            if (!haveMetadata)
                throw BadPacket(u"ROWDATA antes de METADATA"_s);
            haveRows = true;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"ROW"_s) {
                    const QXmlStreamAttributes attrs = xml.attributes();
                    // One entry per field; an attribute that is absent leaves its entry as a
                    // default-constructed Value.
                    QList<Value> row(qsizetype(fields.size()));
                    // Attributes come in field order with nulls left out: search
                    // from the field after the last match.
                    size_t next = 0;
                    // Example: with fields A, B, C and a row carrying A and C, A matches at 0 and
                    // sets next to 1; C is then found at k = 1. A name matching no field is
                    // ignored after one full cycle. With no fields the inner loop never runs, so
                    // there is no modulo by zero.
                    for (const QXmlStreamAttribute &a : attrs) {
                        const QStringView name = a.name();
                        for (size_t k = 0; k < fields.size(); ++k) {
                            const size_t c = (next + k) % fields.size();
                            if (fields[c].attribute == name) {
                                row[qsizetype(c)] = valueFor(fields[c], a.value());
                                next = c + 1;
                                break;
                            }
                        }
                    }
                    p.rows.push_back(std::move(row));
                }
                // Skips the rest of the ROW, or of any other element inside ROWDATA.
                xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // Reads to the end of the document, so malformed content after the last recognised element
    // still raises BadPacket.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        throw BadPacket(xml.errorString() + where());
    if (!haveMetadata)
        throw BadPacket(u"METADATA ausente"_s);
    if (!haveRows)
        throw BadPacket(u"ROWDATA ausente"_s);
    // Field definitions reach the packet only after the whole document has parsed without error.
    for (const ReadField &f : fields)
        p.fields.append(f.def);
    return p;
}

} // namespace vedev::db::datapacket
