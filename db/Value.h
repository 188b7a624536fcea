#pragma once
// Typed values of the database layer and the in-memory record set.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>

namespace vedev::db {

enum class FieldType { Text, Integer, Decimal, Float, Date, Timestamp };

// Exact decimal: units * 10^-scale (NUMERIC/DECIMAL of Firebird, never a double).
struct Decimal {
    qint64 units = 0;
    int scale = 0; // 0..18

    // "1234.50", "-0.05", "0" (point as separator, all `scale` decimals kept).
    QString toString() const;
    // Accepts an optional sign, digits, one "." or "," and more digits; nullopt otherwise
    // or on overflow. "12,5" -> {125, 1}.
    static std::optional<Decimal> parse(QStringView text);
    double toDouble() const;
    bool operator==(const Decimal &o) const; // numeric equality (1.50 == 1.5)
};

class Value {
public:
    Value() = default; // null
    Value(qint64 v) : m_v(v) {}
    Value(int v) : m_v(qint64(v)) {}
    Value(Decimal v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(const QDate &v) : m_v(v) {}
    Value(const QDateTime &v) : m_v(v) {}
    Value(const QString &v) : m_v(v) {}
    Value(const char *) = delete; // say QStringLiteral / u""_s

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isText() const { return std::holds_alternative<QString>(m_v); }
    bool isInteger() const { return std::holds_alternative<qint64>(m_v); }
    bool isDecimal() const { return std::holds_alternative<Decimal>(m_v); }
    bool isFloat() const { return std::holds_alternative<double>(m_v); }
    bool isDate() const { return std::holds_alternative<QDate>(m_v); }
    bool isTimestamp() const { return std::holds_alternative<QDateTime>(m_v); }

    // The text the formatter expects: null -> "", dates "dd/mm/yyyy",
    // timestamps "dd/mm/yyyy hh:mm:ss", decimals with a point and their own
    // scale, integers plain, floats shortest round-trip with a point, text as stored.
    QString toString() const;
    // Conversions raise ConversionError when the value cannot be read as asked.
    qint64 toInt() const;
    Decimal toDecimal() const;
    double toDouble() const;
    QDate toDate() const;
    QDateTime toDateTime() const;

    bool operator==(const Value &o) const;

    using Variant = std::variant<std::monostate, qint64, Decimal, double, QDate, QDateTime, QString>;
    const Variant &variant() const { return m_v; }

private:
    Variant m_v;
};

} // namespace vedev::db
