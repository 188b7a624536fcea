/*
 * Tests Decimal, a units-and-scale number parsed from text with limits on range and scale, and
 * Value, which holds null, integer, Decimal, double, date, timestamp or text. They cover parsing,
 * formatting, equality across scales and kinds, conversion between kinds, and the exact
 * ConversionError messages. Each *_data function feeds rows to the slot of the same name, which
 * fetches and checks them.
 */
#include "base/Errors.h"
#include "db/Value.h"

#include <QTest>

using namespace Qt::StringLiterals;
using vedev::ConversionError;
using vedev::db::Decimal;
using vedev::db::Value;

// This registration lets Value travel in QTest data columns.
Q_DECLARE_METATYPE(vedev::db::Value)

class TestValue : public QObject {
    Q_OBJECT
private slots:
    void decimalParse_data();
    void decimalParse();
    void decimalRejects_data();
    void decimalRejects();
    void decimalEquality_data();
    void decimalEquality();
    void decimalToDouble();
    void valueText_data();
    void valueText();
    void toInt_data();
    void toInt();
    void conversionErrors_data();
    void conversionErrors();
    void dates();
    void valueEquality();
};

// The value is units × 10^-scale, so "1234.50" gives 123450 at scale 2. A comma is read as the
// separator, and formatting always uses a point.
void TestValue::decimalParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("formatted");

    QTest::newRow("zero") << u"0"_s << qint64(0) << 0 << u"0"_s;
    QTest::newRow("two decimals") << u"1234.50"_s << qint64(123450) << 2 << u"1234.50"_s;
    QTest::newRow("comma") << u"12,5"_s << qint64(125) << 1 << u"12.5"_s;
    QTest::newRow("negative fraction") << u"-0.05"_s << qint64(-5) << 2 << u"-0.05"_s;
    // -0.5 and -0.05 both have units -5 and differ only in scale. The sign lives in the units even
    // when the integer part is zero.
    QTest::newRow("negative small") << u"-0.5"_s << qint64(-5) << 1 << u"-0.5"_s;
    QTest::newRow("plus sign") << u"+7.00"_s << qint64(700) << 2 << u"7.00"_s;
    QTest::newRow("leading point") << u".25"_s << qint64(25) << 2 << u"0.25"_s;
    QTest::newRow("blanks") << u"  42.1 "_s << qint64(421) << 1 << u"42.1"_s;
    QTest::newRow("int64 max") << u"9223372036854775807"_s << std::numeric_limits<qint64>::max() << 0
                               << u"9223372036854775807"_s;
    QTest::newRow("int64 min") << u"-9223372036854775808"_s << std::numeric_limits<qint64>::min() << 0
                               << u"-9223372036854775808"_s;
    // The units reach the int64 minimum, and the four fraction digits set the scale to 4.
    QTest::newRow("int64 min scaled") << u"-922337203685477.5808"_s << std::numeric_limits<qint64>::min() << 4
                                      << u"-922337203685477.5808"_s;
    // Scale 18 is the largest accepted; the same number with a 19th fraction digit is rejected
    // below.
    QTest::newRow("scale 18") << u"0.000000000000000001"_s << qint64(1) << 18 << u"0.000000000000000001"_s;
    // A negative zero is read as units 0 and formatted without its sign.
    QTest::newRow("negative zero") << u"-0.00"_s << qint64(0) << 2 << u"0.00"_s;
}

void TestValue::decimalParse()
{
    QFETCH(QString, text);
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(QString, formatted);
    const auto d = Decimal::parse(text);
    QVERIFY(d.has_value());
    QCOMPARE(d->units, units);
    QCOMPARE(d->scale, scale);
    QCOMPARE(d->toString(), formatted);
    QCOMPARE(Value(*d).toString(), formatted);
}

void TestValue::decimalRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("sign only") << u"-"_s;
    QTest::newRow("point only") << u"."_s;
    QTest::newRow("letters") << u"12a"_s;
    QTest::newRow("two separators") << u"1.2.3"_s;
    // Mixing a point and a comma is rejected, so no thousands grouping is accepted.
    QTest::newRow("point and comma") << u"1.234,5"_s;
    // These two cases lie just one past each end of the int64 range.
    QTest::newRow("over int64 max") << u"9223372036854775808"_s;
    QTest::newRow("under int64 min") << u"-9223372036854775809"_s;
    QTest::newRow("scale 19") << u"0.0000000000000000001"_s;
    QTest::newRow("inner blank") << u"1 2"_s;
}

void TestValue::decimalRejects()
{
    QFETCH(QString, text);
    QVERIFY(!Decimal::parse(text).has_value());
}

// Equality compares the numbers, not their units and scale.
void TestValue::decimalEquality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("scales differ") << u"1.50"_s << u"1.5"_s << true;
    QTest::newRow("integer vs scaled") << u"2"_s << u"2.000"_s << true;
    QTest::newRow("different") << u"1.51"_s << u"1.5"_s << false;
    QTest::newRow("sign") << u"-0.05"_s << u"0.05"_s << false;
    // Bringing the integer to scale 1 would need units ten times the int64 minimum, yet the
    // comparison must return false.
    QTest::newRow("int64 min vs scaled") << u"-9223372036854775808"_s << u"-922337203685477580.8"_s << false;
    // Moving 9 to scale 18 gives units 9×10^18, which still fits below the int64 maximum of about
    // 9.22×10^18.
    QTest::newRow("large vs 18 scale") << u"9"_s << u"9.000000000000000000"_s << true;
}

void TestValue::decimalEquality()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    const auto da = Decimal::parse(a), db = Decimal::parse(b);
    QVERIFY(da && db);
    QCOMPARE(*da == *db, equal);
    QCOMPARE(Value(*da) == Value(*db), equal);
}

// The last case has units at the int64 maximum, at scale 2.
void TestValue::decimalToDouble()
{
    QCOMPARE(Decimal::parse(u"1234567.89"_s)->toDouble(), 1234567.89);
    QCOMPARE(Decimal::parse(u"-0.05"_s)->toDouble(), -0.05);
    QCOMPARE(Decimal::parse(u"92233720368547758.07"_s)->toDouble(), 92233720368547758.07);
}

// Dates are written day first, doubles in their shortest form without a trailing .0, and both null
// and an invalid date give an empty string.
void TestValue::valueText_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << Value() << QString();
    QTest::newRow("integer") << Value(qint64(-42)) << u"-42"_s;
    QTest::newRow("int") << Value(7) << u"7"_s;
    QTest::newRow("decimal keeps scale") << Value(Decimal{100, 2}) << u"1.00"_s;
    QTest::newRow("float") << Value(1234.5) << u"1234.5"_s;
    QTest::newRow("float tenth") << Value(0.1) << u"0.1"_s;
    QTest::newRow("float whole") << Value(3.0) << u"3"_s;
    QTest::newRow("date") << Value(QDate(2014, 2, 3)) << u"03/02/2014"_s;
    QTest::newRow("invalid date") << Value(QDate()) << QString();
    QTest::newRow("timestamp") << Value(QDateTime(QDate(2014, 12, 31), QTime(7, 5, 9)))
                               << u"31/12/2014 07:05:09"_s;
    QTest::newRow("text kept") << Value(u"  A b "_s) << u"  A b "_s;
}

void TestValue::valueText()
{
    QFETCH(Value, value);
    QFETCH(QString, text);
    QCOMPARE(value.toString(), text);
}

// A decimal rounds half away from zero, so 2.50 gives 3 and -2.50 gives -3. A double, 2.4, gives
// 2, and null gives 0.
void TestValue::toInt_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("null") << Value() << qint64(0);
    QTest::newRow("digits") << Value(u" 123 "_s) << qint64(123);
    QTest::newRow("negative text") << Value(u"-9223372036854775808"_s) << std::numeric_limits<qint64>::min();
    QTest::newRow("decimal exact") << Value(Decimal{500, 2}) << qint64(5);
    QTest::newRow("decimal half up") << Value(Decimal{250, 2}) << qint64(3);
    QTest::newRow("decimal negative half") << Value(Decimal{-250, 2}) << qint64(-3);
    QTest::newRow("decimal int64 min") << Value(Decimal{std::numeric_limits<qint64>::min(), 0})
                                       << std::numeric_limits<qint64>::min();
    QTest::newRow("float") << Value(2.4) << qint64(2);
}

void TestValue::toInt()
{
    QFETCH(Value, value);
    QFETCH(qint64, expected);
    QCOMPARE(value.toInt(), expected);
}

// The target code picks which conversion the slot calls, and the message must match exactly.
void TestValue::conversionErrors_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("target"); // 0 int, 1 decimal, 2 double, 3 date, 4 datetime
    QTest::addColumn<QString>("message");
    QTest::newRow("int from letters") << Value(u"abc"_s) << 0 << u"'abc' is not a valid integer value"_s;
    // Fraction text is rejected for toInt, even though a Decimal of 2.50 is rounded.
    QTest::newRow("int from fraction text") << Value(u"1.5"_s) << 0 << u"'1.5' is not a valid integer value"_s;
    QTest::newRow("int overflow") << Value(u"9223372036854775808"_s) << 0
                                  << u"'9223372036854775808' is not a valid integer value"_s;
    // The message quotes the value's own text form, so a date appears as 02/01/2014.
    QTest::newRow("int from date") << Value(QDate(2014, 1, 2)) << 0 << u"'02/01/2014' is not a valid integer value"_s;
    QTest::newRow("decimal from letters") << Value(u"1,2x"_s) << 1 << u"'1,2x' is not a valid floating point value"_s;
    QTest::newRow("double from letters") << Value(u"x"_s) << 2 << u"'x' is not a valid floating point value"_s;
    // The text has the right form, but 31 February does not exist.
    QTest::newRow("date from letters") << Value(u"31/02/2014"_s) << 3 << u"'31/02/2014' is not a valid date"_s;
    QTest::newRow("date from integer") << Value(5) << 3 << u"'5' is not a valid date"_s;
    QTest::newRow("datetime from text") << Value(u"ontem"_s) << 4 << u"'ontem' is not a valid date and time"_s;
}

void TestValue::conversionErrors()
{
    QFETCH(Value, value);
    QFETCH(int, target);
    QFETCH(QString, message);
    try {
        switch (target) {
        case 0: value.toInt(); break;
        case 1: value.toDecimal(); break;
        case 2: value.toDouble(); break;
        case 3: value.toDate(); break;
        default: value.toDateTime(); break;
        }
        QFAIL("no ConversionError");
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), message);
    }
}

// Both day-first and ISO text give a date, and empty text gives an invalid QDate without an error.
// A date widens to a timestamp at midnight, and the double 0.1 becomes Decimal{1, 1}.
void TestValue::dates()
{
    QCOMPARE(Value(u"03/02/2014"_s).toDate(), QDate(2014, 2, 3));
    QCOMPARE(Value(u"2014-02-03"_s).toDate(), QDate(2014, 2, 3));
    QCOMPARE(Value(u""_s).toDate(), QDate());
    QCOMPARE(Value(u"31/12/2014 23:59:58"_s).toDateTime(), QDateTime(QDate(2014, 12, 31), QTime(23, 59, 58)));
    QCOMPARE(Value(QDate(2014, 2, 3)).toDateTime(), QDateTime(QDate(2014, 2, 3), QTime(0, 0)));
    QCOMPARE(Value(QDateTime(QDate(2014, 2, 3), QTime(10, 0))).toDate(), QDate(2014, 2, 3));
    QCOMPARE(Value(u"12,5"_s).toDecimal(), (Decimal{125, 1}));
    QCOMPARE(Value(u"12,5"_s).toDouble(), 12.5);
    QCOMPARE(Value(0.1).toDecimal(), (Decimal{1, 1}));
}

// Null equals only null, and not empty text. Numbers compare by value across integer, Decimal and
// double, a number never equals text, and text comparison is case-sensitive.
void TestValue::valueEquality()
{
    QVERIFY(Value() == Value());
    QVERIFY(!(Value() == Value(u""_s)));
    QVERIFY(Value(5) == Value(Decimal{500, 2}));
    QVERIFY(Value(qint64(5)) == Value(5.0));
    QVERIFY(!(Value(5) == Value(u"5"_s)));
    QVERIFY(Value(u"a"_s) == Value(u"a"_s));
    QVERIFY(!(Value(u"a"_s) == Value(u"A"_s)));
}

// Generates the test main without a GUI application. The moc include serves the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(TestValue)
#include "tst_value.moc"
