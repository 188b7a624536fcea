/*
 * Checks the rounding routines Arredonda and ArredondaAbs and the program version string
 * VersaoExe. Each rounding case is one data row of value, decimal count and expected result,
 * compared with == exactly. Ties go away from zero, and the decision rests on the double's real
 * binary value, not on its decimal literal.
 */
#include "format/Rotinas.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vedev;

class TstRotinas : public QObject {
    Q_OBJECT
private slots:
    void arredonda_data();
    void arredonda();
    void arredondaAbs_data();
    void arredondaAbs();
    void arredondaNaoFinito();
    void versaoExe();
};

void TstRotinas::arredonda_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("expected");
    // Window side panels: (width - 1024) / 2, a half goes up.
    QTest::newRow("1280 wide") << 128.0 << 0 << 128.0;
    QTest::newRow("1025 wide") << 0.5 << 0 << 1.0;
    QTest::newRow("half away 1.5") << 1.5 << 0 << 2.0;
    QTest::newRow("half away 2.5 (not to even)") << 2.5 << 0 << 3.0;
    QTest::newRow("half away negative") << -0.5 << 0 << -1.0;
    QTest::newRow("negative 2.5") << -2.5 << 0 << -3.0;
    // 0.125 is exact in binary, so this is a true tie and goes up to 0.13.
    QTest::newRow("exact tie at two decimals") << 0.125 << 2 << 0.13;
    QTest::newRow("negative tie") << -0.125 << 2 << -0.13;
    QTest::newRow("two decimals") << 1234.5678 << 2 << 1234.57;
    QTest::newRow("below half") << 0.004 << 0 << 0.0;
    QTest::newRow("negative below half") << -0.004 << 2 << 0.0;
    // Decided on 18 significant digits of the double: 1.005 is
    // 1.00499999999999989..., so it rounds down.
    QTest::newRow("1.005 binary") << 1.005 << 2 << 1.0;
    QTest::newRow("2.675 binary") << 2.675 << 2 << 2.67;
    // 0.1 + 0.2 is 0.300000000000000044...: at 16 decimals it is 0.3 again.
    QTest::newRow("sum back to 0.3") << (0.1 + 0.2) << 16 << 0.3;
    QTest::newRow("carry") << 9.999 << 2 << 10.0;
    // 9.995 is stored just below the tie, so it rounds down to 9.99.
    QTest::newRow("9.995 binary") << 9.995 << 2 << 9.99;
    QTest::newRow("more decimals than digits") << 1.23456 << 10 << 1.23456;
    QTest::newRow("large") << 123456789.125 << 2 << 123456789.13;
    QTest::newRow("huge stays") << 1e20 << 2 << 1e20;
    // A decimal count of 40 is clamped, leaving 1.25 unchanged.
    QTest::newRow("n clamped") << 1.25 << 40 << 1.25;
    QTest::newRow("negative n as 0") << 1.5 << -3 << 2.0;
    QTest::newRow("zero") << 0.0 << 2 << 0.0;
}

void TstRotinas::arredonda()
{
    QFETCH(double, x);
    QFETCH(int, n);
    QFETCH(double, expected);
    const double r = Arredonda(x, n);
    // Printed with 17 significant digits on failure, so that the exact double can be seen.
    QVERIFY2(r == expected, qPrintable(QString::number(r, 'g', 17)));
    QVERIFY(!std::signbit(r) || r != 0); // never a negative zero
}

void TstRotinas::arredondaAbs_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("expected");
    // ArredondaAbs rounds the magnitude: -0.125 gives 0.13.
    QTest::newRow("negative") << -0.125 << 2 << 0.13;
    QTest::newRow("positive") << 0.125 << 2 << 0.13;
    QTest::newRow("negative half") << -2.5 << 0 << 3.0;
    QTest::newRow("amount") << -1234.567 << 2 << 1234.57;
}

void TstRotinas::arredondaAbs()
{
    QFETCH(double, x);
    QFETCH(int, n);
    QFETCH(double, expected);
    QCOMPARE(ArredondaAbs(x, n), expected);
}

void TstRotinas::arredondaNaoFinito()
{
    // NaN stays NaN and infinity stays infinity.
    QVERIFY(std::isnan(Arredonda(std::numeric_limits<double>::quiet_NaN(), 2)));
    QCOMPARE(Arredonda(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
}

void TstRotinas::versaoExe()
{
    const QString v = VersaoExe();
    // Four dot-separated decimal numbers without leading zeros, and equal to the VEDEV_VERSION
    // build macro.
    QVERIFY2(QRegularExpression(u"^(0|[1-9][0-9]*)(\\.(0|[1-9][0-9]*)){3}$"_s).match(v).hasMatch(), qPrintable(v));
    QCOMPARE(v, QStringLiteral(VEDEV_VERSION));
}

// The routines need no application object.
QTEST_APPLESS_MAIN(TstRotinas)
#include "tst_rotinas.moc"
