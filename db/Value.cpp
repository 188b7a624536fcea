/*
 * Converts the database layer's typed values between integer, exact decimal, floating point, date,
 * timestamp and text forms, and compares them numerically. Each Value conversion dispatches on the
 * alternative held in its variant: null gives zero or an empty result, text goes through the
 * parsing helpers in the anonymous namespace, and any other pairing raises ConversionError through
 * raise. Decimal keeps an integer count of units and a scale, so its formatting, rounding and
 * equality work on whole numbers with pow10u and magnitude and leave doubles out where they can.
 */
#include "db/Value.h"

#include "base/Errors.h"

#include <QLocale>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vedev::db {

namespace {

// Largest scale a Decimal may carry; parse rejects more fractional digits, and the other methods
// clamp to 0..kMaxScale.
constexpr int kMaxScale = 18;

// 10^n as an unsigned integer, for example pow10u(3) = 1000; n up to kMaxScale stays inside
// quint64.
constexpr quint64 pow10u(int n)
{
    quint64 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Magnitude of a signed 64-bit value without overflowing on INT64_MIN.
quint64 magnitude(qint64 v)
{
    // For INT64_MIN the unsigned subtraction gives 2^63, which quint64 holds but qint64 cannot.
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

// Message form: raise(u"abc", "integer value") throws "'abc' is not a valid integer value".
[[noreturn]] void raise(const QString &text, const char *what)
{
    // Engine-like English phrases: the error handler recognises them.
    throw ConversionError(u"'"_s + text + u"' is not a valid "_s + QLatin1String(what));
}

// Fixed notation for magnitudes in [1e-6, 1e17) and exponent notation outside that range, both
// using the shortest digits that read back to the same double: 0.1 gives "0.1" and 1e20 gives
// "1e+20". Negative zero takes the "0" branch.
QString floatText(double v)
{
    if (std::isnan(v))
        return u"NAN"_s;
    if (std::isinf(v))
        return v < 0 ? u"-INF"_s : u"INF"_s;
    const double a = std::fabs(v);
    if (a == 0.0)
        return u"0"_s;
    if (a >= 1e-6 && a < 1e17)
        return QString::number(v, 'f', QLocale::FloatingPointShortest);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Plain integer text: optional sign, digits, surrounding blanks allowed.
std::optional<qint64> parseInteger(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool neg = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        neg = text[0] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // A negative number may reach 2^63 (INT64_MIN), a positive one only 2^63 - 1.
    const quint64 limit = neg ? quint64(std::numeric_limits<qint64>::max()) + 1
                              : quint64(std::numeric_limits<qint64>::max());
    quint64 acc = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 d = c - u'0';
        // Exact overflow test made before multiplying. For "+9223372036854775808" at the last
        // digit: (limit - 8) / 10 = 922337203685477579 < acc, so it is rejected. The same digits
        // with "-" pass, because limit is one larger.
        if (acc > (limit - d) / 10)
            return std::nullopt;
        acc = acc * 10 + d;
    }
    // Negating in unsigned arithmetic keeps 2^63 from overflowing; the cast then gives INT64_MIN.
    return neg ? qint64(quint64(0) - acc) : qint64(acc);
}

std::optional<double> parseDouble(QStringView text)
{
    QString t = text.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    // A decimal comma is accepted by turning it into a point before the C-locale parse: "1,5"
    // gives 1.5.
    t.replace(u',', u'.');
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return d;
}

// "dd/mm/yyyy" is by far the most common form: read it without the generic parser.
bool quickDate(QStringView t, QDate *out)
{
    // The text is not trimmed, so a padded date falls through to the generic formats in parseDate.
    if (t.size() != 10 || t[2] != u'/' || t[5] != u'/')
        return false;
    int n[8];
    int k = 0;
    for (qsizetype i = 0; i < 10; ++i) {
        if (i == 2 || i == 5)
            continue;
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        n[k++] = c - u'0';
    }
    *out = QDate(n[4] * 1000 + n[5] * 100 + n[6] * 10 + n[7], n[2] * 10 + n[3], n[0] * 10 + n[1]);
    return true;
}

QDate parseDate(QStringView text, bool *ok)
{
    *ok = true;
    QDate quick;
    if (quickDate(text, &quick)) {
        *ok = quick.isValid();
        return quick;
    }
    const QString t = text.trimmed().toString();
    // Blank text gives a null QDate with ok left true, so an empty field converts to a null date,
    // not an error.
    if (t.isEmpty())
        return QDate();
    // Formats are tried in order and the first valid result wins; "d/M/yyyy" takes single-digit
    // days and months such as "5/3/2014".
    for (const auto &fmt : {u"dd/MM/yyyy"_s, u"d/M/yyyy"_s, u"dd.MM.yyyy"_s, u"yyyy-MM-dd"_s}) {
        const QDate d = QDate::fromString(t, fmt);
        if (d.isValid())
            return d;
    }
    *ok = false;
    return QDate();
}

QDateTime parseDateTime(QStringView text, bool *ok)
{
    const QString t = text.trimmed().toString();
    *ok = true;
    // Blank text: null QDateTime with ok true, matching parseDate.
    if (t.isEmpty())
        return QDateTime();
    for (const auto &fmt : {u"dd/MM/yyyy hh:mm:ss"_s, u"dd/MM/yyyy hh:mm:ss.zzz"_s, u"dd/MM/yyyy hh:mm"_s,
                           u"dd.MM.yyyy hh:mm:ss"_s, u"yyyy-MM-dd hh:mm:ss"_s, u"yyyy-MM-ddThh:mm:ss"_s}) {
        const QDateTime dt = QDateTime::fromString(t, fmt);
        if (dt.isValid())
            return dt;
    }
    // Text with no time part falls back to the date forms and becomes midnight of that day.
    const QDate d = parseDate(t, ok);
    if (*ok && d.isValid())
        return QDateTime(d, QTime(0, 0));
    *ok = false;
    return QDateTime();
}

qint64 roundToInt(double v, const QString &shown)
{
    const double r = std::round(v);
    // The negated range test also rejects NaN, because every comparison with NaN is false. The
    // upper bound is exclusive because 2^63 does not fit in qint64. std::round sends halves away
    // from zero: 2.5 gives 3, -2.5 gives -3.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        raise(shown, "integer value");
    return qint64(r);
}

} // namespace

// ---------------------------------------------------------------- Decimal

QString Decimal::toString() const
{
    // units = -5, scale = 2: digits "5" is padded to "005", the point goes before the last two to
    // give "0.05", and the sign is added: "-0.05".
    const int s = qBound(0, scale, kMaxScale);
    const quint64 mag = magnitude(units);
    QString digits = QString::number(mag);
    if (s > 0) {
        if (digits.size() <= s)
            digits = QString(s + 1 - digits.size(), u'0') + digits;
        digits.insert(digits.size() - s, u'.');
    }
    if (units < 0)
        digits.prepend(u'-');
    return digits;
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool neg = false;
    if (text[0] == u'-' || text[0] == u'+') {
        neg = text[0] == u'-';
        ++i;
    }
    const quint64 limit = neg ? quint64(std::numeric_limits<qint64>::max()) + 1
                              : quint64(std::numeric_limits<qint64>::max());
    quint64 acc = 0;
    int scale = 0;
    int digits = 0;
    bool seenSep = false;
    // Every digit, including those after the separator, goes into acc, so "12,5" gives acc 125 and
    // scale 1; the overflow check is the one parseInteger uses.
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' || c == u',') {
            if (seenSep)
                return std::nullopt;
            seenSep = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 d = c - u'0';
        if (acc > (limit - d) / 10)
            return std::nullopt;
        acc = acc * 10 + d;
        ++digits;
        // Only digits after the separator raise the scale; a 19th fractional digit rejects the
        // text.
        if (seenSep && ++scale > kMaxScale)
            return std::nullopt;
    }
    // A lone sign or separator has no digits and is rejected. "5." and ".5" are accepted, with
    // scales 0 and 1.
    if (digits == 0)
        return std::nullopt;
    Decimal r;
    r.units = neg ? qint64(quint64(0) - acc) : qint64(acc);
    r.scale = scale;
    return r;
}

double Decimal::toDouble() const
{
    const int s = qBound(0, scale, kMaxScale);
    // Both operands exact in a double: the division is correctly rounded.
    if (magnitude(units) <= (quint64(1) << 53))
        return double(units) / double(pow10u(s));
    // Larger magnitudes are parsed from the decimal text, so the double is built from all of the
    // digits and not from an inexact integer conversion.
    return QLocale::c().toDouble(toString());
}

bool Decimal::operator==(const Decimal &o) const
{
    // Both sides are brought to the larger scale: {150, 2} against {15, 1} gives 150 and 15 * 10 =
    // 150, equal. __int128 holds units times 10^18 without overflow.
    const int s = qMax(scale, o.scale);
    const __int128 a = __int128(units) * __int128(pow10u(s - scale));
    const __int128 b = __int128(o.units) * __int128(pow10u(s - o.scale));
    return a == b;
}

// ---------------------------------------------------------------- Value

QString Value::toString() const
{
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            // Invalid dates and timestamps format as empty text, like null.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, Decimal>)
                return v.toString();
            else if constexpr (std::is_same_v<T, double>)
                return floatText(v);
            else if constexpr (std::is_same_v<T, QDate>)
                return v.isValid() ? v.toString(u"dd/MM/yyyy"_s) : QString();
            else if constexpr (std::is_same_v<T, QDateTime>)
                return v.isValid() ? v.toString(u"dd/MM/yyyy hh:mm:ss"_s) : QString();
            else
                return v;
        },
        m_v);
}

qint64 Value::toInt() const
{
    if (isNull())
        return 0;
    if (auto p = std::get_if<qint64>(&m_v))
        return *p;
    if (auto p = std::get_if<Decimal>(&m_v)) {
        const int s = qBound(0, p->scale, kMaxScale);
        if (s == 0)
            return p->units;
        // Round half away from zero, computed on the magnitude.
        const quint64 div = pow10u(s);
        const quint64 mag = magnitude(p->units);
        quint64 q = mag / div;
        // Halves round away from zero on the magnitude: {-125, 1} gives 125 / 10 = 12 with
        // remainder 5 >= 5, so 13, returned as -13.
        if (mag % div >= div / 2 + div % 2)
            ++q;
        return p->units < 0 ? -qint64(q) : qint64(q);
    }
    if (auto p = std::get_if<double>(&m_v))
        return roundToInt(*p, toString());
    if (auto p = std::get_if<QString>(&m_v)) {
        // Blank text converts to 0; text with a fraction, such as "12.7", is rejected by
        // parseInteger and raises.
        if (p->trimmed().isEmpty())
            return 0;
        if (auto v = parseInteger(*p))
            return *v;
        raise(*p, "integer value");
    }
    raise(toString(), "integer value");
}

Decimal Value::toDecimal() const
{
    if (isNull())
        return Decimal{};
    if (auto p = std::get_if<qint64>(&m_v))
        return Decimal{*p, 0};
    if (auto p = std::get_if<Decimal>(&m_v))
        return *p;
    if (auto p = std::get_if<double>(&m_v)) {
        // A double passes through its shortest fixed-point text, so 0.1 becomes {1, 1}. Text that
        // Decimal::parse rejects raises, such as too many integer digits or more than 18 decimals.
        if (auto d = Decimal::parse(QString::number(*p, 'f', QLocale::FloatingPointShortest)))
            return *d;
        raise(toString(), "floating point value");
    }
    if (auto p = std::get_if<QString>(&m_v)) {
        if (p->trimmed().isEmpty())
            return Decimal{};
        if (auto d = Decimal::parse(*p))
            return *d;
        raise(*p, "floating point value");
    }
    raise(toString(), "floating point value");
}

double Value::toDouble() const
{
    if (isNull())
        return 0.0;
    if (auto p = std::get_if<qint64>(&m_v))
        return double(*p);
    if (auto p = std::get_if<Decimal>(&m_v))
        return p->toDouble();
    if (auto p = std::get_if<double>(&m_v))
        return *p;
    // Text may use a comma or a point as the separator; blank text gives 0.0.
    if (auto p = std::get_if<QString>(&m_v)) {
        if (p->trimmed().isEmpty())
            return 0.0;
        if (auto d = parseDouble(*p))
            return *d;
        raise(*p, "floating point value");
    }
    raise(toString(), "floating point value");
}

QDate Value::toDate() const
{
    if (isNull())
        return QDate();
    // Only dates, timestamps (their date part) and text convert; numbers raise.
    if (auto p = std::get_if<QDate>(&m_v))
        return *p;
    if (auto p = std::get_if<QDateTime>(&m_v))
        return p->date();
    if (auto p = std::get_if<QString>(&m_v)) {
        bool ok = false;
        const QDate d = parseDate(*p, &ok);
        if (ok)
            return d;
        raise(*p, "date");
    }
    raise(toString(), "date");
}

QDateTime Value::toDateTime() const
{
    if (isNull())
        return QDateTime();
    if (auto p = std::get_if<QDateTime>(&m_v))
        return *p;
    // A date becomes midnight of that day; an invalid date becomes a null QDateTime.
    if (auto p = std::get_if<QDate>(&m_v))
        return p->isValid() ? QDateTime(*p, QTime(0, 0)) : QDateTime();
    if (auto p = std::get_if<QString>(&m_v)) {
        bool ok = false;
        const QDateTime dt = parseDateTime(*p, &ok);
        if (ok)
            return dt;
        raise(*p, "date and time");
    }
    raise(toString(), "date and time");
}

bool Value::operator==(const Value &o) const
{
    // With the same alternative, decimals compare numerically and everything else uses the
    // variant's own equality, so text must match exactly and NaN equals nothing.
    if (m_v.index() == o.m_v.index()) {
        if (auto a = std::get_if<Decimal>(&m_v))
            return *a == std::get<Decimal>(o.m_v);
        return m_v == o.m_v;
    }
    // Numbers compare by value whatever their representation.
    const auto exact = [](const Value &v) -> std::optional<Decimal> {
        if (auto p = std::get_if<qint64>(&v.m_v))
            return Decimal{*p, 0};
        if (auto p = std::get_if<Decimal>(&v.m_v))
            return *p;
        return std::nullopt;
    };
    const auto ea = exact(*this), eb = exact(o);
    if (ea && eb)
        return *ea == *eb;
    // Only numbers cross types: integer against decimal compares exactly, and either against a
    // double compares as doubles. Every other mix is unequal, so text "1" differs from integer 1,
    // and a date differs from a timestamp.
    if ((ea || isFloat()) && (eb || o.isFloat()))
        return toDouble() == o.toDouble();
    return false;
}

} // namespace vedev::db
