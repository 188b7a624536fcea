#include "base/Errors.h"
#include "format/Formata.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;

// QTEST_APPLESS_MAIN runs these slots without creating an application object.
class TstFormata : public QObject {
    Q_OBJECT
private slots:
    void formataCampo_data();
    void formataCampo();
    void conversaoInvalida_data();
    void conversaoInvalida();
    void valorDeQuatroDecimaisExatos();
    void textoNuncaDeixaByteAmbiguo();
    void removeAcentos_data();
    void removeAcentos();
    void soNumeros_data();
    void soNumeros();
    void completaZeros_data();
    void completaZeros();
    void montaFiltroLike_data();
    void montaFiltroLike();
    void montaFiltroLikeNuncaAbreLiteral();
    void fuzz();
};

void TstFormata::formataCampo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");

    // Amounts: comma or point, two decimals (one for size 1), never cut nor grouped.
    QTest::newRow("V comma") << u"V"_s << u"234,5"_s << 2 << u"234.50"_s;
    QTest::newRow("V point") << u"V"_s << u"234.5"_s << 2 << u"234.50"_s;
    // -0,006 first becomes -0.0060 at four decimals, then rounds half away from zero to -0.01.
    QTest::newRow("V small negative") << u"V"_s << u"-0,006"_s << 2 << u"-0.01"_s;
    QTest::newRow("V size 1") << u"V"_s << u"12,34"_s << 1 << u"12.3"_s;
    QTest::newRow("V size 1 half up") << u"V"_s << u"0.25"_s << 1 << u"0.3"_s;
    QTest::newRow("V size 1 negative half") << u"V"_s << u"-0.25"_s << 1 << u"-0.3"_s;
    // An empty amount gives 0.00 even at size 1, where a filled amount would get one decimal.
    QTest::newRow("V empty size 1") << u"V"_s << QString() << 1 << u"0.00"_s;
    QTest::newRow("V empty size 2") << u"V"_s << QString() << 2 << u"0.00"_s;
    QTest::newRow("V million not grouped") << u"V"_s << u"1000000"_s << 2 << u"1000000.00"_s;
    // Size 3 is smaller than the text, yet the whole amount comes back.
    QTest::newRow("V never cut") << u"V"_s << u"1234567.89"_s << 3 << u"1234567.89"_s;
    QTest::newRow("V decimal from db") << u"V"_s << u"1234.5000"_s << 2 << u"1234.50"_s;
    QTest::newRow("V integer") << u"V"_s << u"42"_s << 2 << u"42.00"_s;
    QTest::newRow("V leading digit") << u"V"_s << u".5"_s << 2 << u"0.50"_s;
    QTest::newRow("V plus sign and blanks") << u"V"_s << u" +7,5 "_s << 2 << u"7.50"_s;
    QTest::newRow("V exponent") << u"V"_s << u"1.5e3"_s << 2 << u"1500.00"_s;
    QTest::newRow("V negative") << u"V"_s << u"-1234,567"_s << 2 << u"-1234.57"_s;
    // A result that rounds to zero loses its sign, so no -0.00 is ever produced.
    QTest::newRow("V negative zero") << u"V"_s << u"-0.00"_s << 2 << u"0.00"_s;
    QTest::newRow("V negative rounds to zero") << u"V"_s << u"-0.004"_s << 2 << u"0.00"_s;
    // Half away from zero at two decimals, on the four-decimal amount.
    QTest::newRow("V half away") << u"V"_s << u"0.125"_s << 2 << u"0.13"_s;
    QTest::newRow("V half away negative") << u"V"_s << u"-0.005"_s << 2 << u"-0.01"_s;
    // 1.005 is 1.00499999999999989... as a double: times 10000 it rounds to
    // 10050, then half away gives 1.01 (a plain %.2f gives 1.00).
    QTest::newRow("V binary 1.005") << u"V"_s << u"1.005"_s << 2 << u"1.01"_s;
    QTest::newRow("V binary 2.675") << u"V"_s << u"2.675"_s << 2 << u"2.68"_s;
    QTest::newRow("V binary -2.675") << u"V"_s << u"-2.675"_s << 2 << u"-2.68"_s;
    // The four-decimal step rounds first: 0.004999 -> 0.0050 -> 0.01.
    QTest::newRow("V four decimals first") << u"V"_s << u"0.004999"_s << 2 << u"0.01"_s;
    // 1,0049999 times 10000 is 10049.999, which rounds to 10050, that is 1.0050. Half away from
    // zero then gives 1.01.
    QTest::newRow("V four decimals first 2") << u"V"_s << u"1,0049999"_s << 2 << u"1.01"_s;
    // Ties at the fourth decimal go to even: 0.00005 is exactly 0.5 ten-thousandths -> 0.
    QTest::newRow("V tie to even down") << u"V"_s << u"0.00005"_s << 2 << u"0.00"_s;
    QTest::newRow("V tie to even negative") << u"V"_s << u"-0.00005"_s << 2 << u"0.00"_s;
    // The expected 0.01 means the four-decimal step settles on 0.0050, which half away from zero
    // turns into 0.01.
    QTest::newRow("V tie 0.00495") << u"V"_s << u"0.00495"_s << 2 << u"0.01"_s;
    // 0.00015 is below the tie in binary (1.4999999999999998): -> 0.0001.
    QTest::newRow("V no binary tie") << u"V"_s << u"0.00015"_s << 1 << u"0.0"_s;
    // Rounding can carry into a new digit: 999.995 becomes 1000.00, and at one decimal -9.96
    // becomes -10.0.
    QTest::newRow("V carry") << u"V"_s << u"999.995"_s << 2 << u"1000.00"_s;
    QTest::newRow("V carry size 1") << u"V"_s << u"-9.96"_s << 1 << u"-10.0"_s;
    // Far beyond any budget the double's own digits are kept (its product by
    // 10000 would no longer hold four exact decimals).
    QTest::newRow("V huge") << u"V"_s << u"1e20"_s << 2 << u"100000000000000000000.00"_s;
    QTest::newRow("V huge negative") << u"V"_s << u"-123456789012345.67"_s << 2 << u"-123456789012345.67"_s;
    // The integer part of the largest double is printed in full digits followed by .00, with no
    // exponent.
    QTest::newRow("V largest double") << u"V"_s << u"1.7976931348623157e308"_s << 2
                                      << u"179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.00"_s;
    QTest::newRow("V lower case kind") << u"v"_s << u"3,1"_s << 2 << u"3.10"_s;

    // Dates.
    QTest::newRow("D") << u"D"_s << u"05/03/2014"_s << 10 << u"2014-03-05"_s;
    QTest::newRow("D empty") << u"D"_s << QString() << 10 << QString();
    QTest::newRow("D cut") << u"D"_s << u"05/03/2014"_s << 4 << u"2014"_s;
    QTest::newRow("D cut 7") << u"D"_s << u"05/03/2014"_s << 7 << u"2014-03"_s;
    QTest::newRow("D wider size") << u"D"_s << u"05/03/2014"_s << 20 << u"2014-03-05"_s;
    QTest::newRow("D size 0") << u"D"_s << u"05/03/2014"_s << 0 << QString();
    // Days and months of one digit are accepted and padded to two in the output.
    QTest::newRow("D one digit parts") << u"D"_s << u"5/3/2014"_s << 10 << u"2014-03-05"_s;
    QTest::newRow("D leap day") << u"d"_s << u"29/02/2016"_s << 10 << u"2016-02-29"_s;
    // A time after the date is accepted and dropped.
    QTest::newRow("D timestamp text") << u"D"_s << u"31/12/1999 13:45:10"_s << 10 << u"1999-12-31"_s;

    // Texts.
    QTest::newRow("S accents & ordinal") << u"S"_s << u"Ação & Cia - 1º"_s << 50 << u"Acao E Cia - 1o"_s;
    QTest::newRow("S cut first") << u"S"_s << u"Ação"_s << 2 << u"Ac"_s;
    QTest::newRow("S all vowels") << u"s"_s << u"âàãáä êéèë îíìï ôõóòö ûúùü ç"_s << 100
                                  << u"aaaaa eeee iiii ooooo uuuu c"_s;
    QTest::newRow("S capitals") << u"S"_s << u"ÂÀÃÁÄ ÊÉÈË ÍÌÏ ÔÕÓÒÖ ÛÚÙÜ Ç"_s << 100
                                << u"AAAAA EEEE III OOOOO UUUU C"_s;
    // Each control code unit, NUL included, becomes one blank. So \r\n gives two blanks and the
    // length stays the same.
    QTest::newRow("S control characters") << u"S"_s << QString::fromUtf16(u"A\u0001B\u001BC\u001FD\tE\r\nF") + QChar(0)
                                         << 20 << u"A B C D E  F "_s;
    QTest::newRow("S kept") << u"S"_s << u"Î ñ Ñ a.b-c $%:;=()"_s << 100 << u"Î ñ Ñ a.b-c $%:;=()"_s;
    // Commas become blanks, which is why Nº 5, gives No 5 followed by two blanks.
    QTest::newRow("S ordinals") << u"S"_s << u"Nº 5, 2ª via, 30°"_s << 100 << u"No 5  2a via  30o"_s;
    QTest::newRow("S blanks") << u"S"_s << u"a*b?c!d#e´f`g¨h^i~j\"k>l<m§n¢o¬p£q³r²s¹t'u,v@w\fx"_s << 100
                              << u"a b c d e f g h i j k l m n o p q r s t u v w x"_s;
    // Angle brackets and double quotes become blanks, and & becomes E, so every character keeps
    // its place.
    QTest::newRow("S markup") << u"S"_s << u"<b>\"R&D\"</b>"_s << 100 << u" b  RED  /b "_s;
    QTest::newRow("S en dash") << u"S"_s << u"a–b"_s << 10 << u"a-b"_s;
    // The en dash becomes a hyphen, and the double dagger becomes c.
    QTest::newRow("S double dagger") << u"S"_s << u"a‡b"_s << 10 << u"acb"_s;
    // Printable in Windows-1252, controls in ISO-8859-1: treated as characters without equivalent.
    QTest::newRow("S curly quotes") << u"S"_s << u"“Casa” ‘Nova’"_s << 50 << u" Casa   Nova "_s;
    QTest::newRow("S euro ellipsis bullet tm") << u"S"_s << u"€1…•™"_s << 10 << u" 1   "_s;
    QTest::newRow("S em dash Š œ Ÿ") << u"S"_s << u"a—Šœ\u0178"_s << 10 << u"a    "_s;
    QTest::newRow("S C1 control") << u"S"_s << u"a\u0081\u0090b"_s << 10 << u"a  b"_s;
    // Each character with no 8-bit equivalent becomes one blank, here both Greek letters.
    QTest::newRow("S no 8-bit equivalent") << u"S"_s << u"αΩ€x"_s << 10 << u"   x"_s;
    // A surrogate pair counts as one character and becomes a single blank, so x😀y (four code
    // units) gives three characters.
    QTest::newRow("S surrogate pair") << u"S"_s << u"x😀y"_s << 10 << u"x y"_s;
    // Size 2 cuts between the halves of the pair. The lone half left at the end becomes a blank.
    QTest::newRow("S cut splits pair") << u"S"_s << u"x😀y"_s << 2 << u"x "_s;
    QTest::newRow("S size 0") << u"S"_s << u"abc"_s << 0 << QString();
    QTest::newRow("S shorter") << u"S"_s << u"abc"_s << 10 << u"abc"_s;
    QTest::newRow("S empty") << u"S"_s << QString() << 10 << QString();

    // Whole numbers.
    QTest::newRow("I digits padded") << u"I"_s << u"00.123-4"_s << 8 << u"00001234"_s;
    // With no digits at all the result is 0 whatever the size, including sizes above 1.
    QTest::newRow("I no digits") << u"I"_s << u"abc"_s << 3 << u"0"_s;
    QTest::newRow("I empty") << u"I"_s << QString() << 5 << u"0"_s;
    QTest::newRow("I 14 digits cut") << u"I"_s << u"12345678901234"_s << 5 << u"12345"_s;
    QTest::newRow("I leading zeros dropped") << u"I"_s << u"000123"_s << 2 << u"12"_s;
    // Zeros alone become one 0 and are then padded back to size, so 0000 at size 3 gives 000.
    QTest::newRow("I zeros") << u"I"_s << u"0000"_s << 3 << u"000"_s;
    QTest::newRow("I zeros size 1") << u"i"_s << u"0000"_s << 1 << u"0"_s;
    QTest::newRow("I ten digits") << u"I"_s << u"0009999999"_s << 12 << u"000009999999"_s;
    QTest::newRow("I ten digits beyond int32") << u"I"_s << u"9999999999"_s << 4 << u"9999"_s;
    // An eleven-digit run keeps its leading zeros, so cutting 00012345678 to 5 gives 00012 rather
    // than 12345.
    QTest::newRow("I eleven digits keep zeros") << u"I"_s << u"00012345678"_s << 11 << u"00012345678"_s;
    QTest::newRow("I eleven digits cut") << u"I"_s << u"00012345678"_s << 5 << u"00012"_s;
    QTest::newRow("I eleven digits padded") << u"I"_s << u"00012345678"_s << 13 << u"0000012345678"_s;
    QTest::newRow("I cnpj") << u"I"_s << u"12.345.678/0001-95"_s << 14 << u"12345678000195"_s;
    // Size 0 gives an empty string even when digits exist.
    QTest::newRow("I size 0") << u"I"_s << u"123"_s << 0 << QString();

    // An unknown kind, or a kind longer than one letter, gives an empty string rather than an
    // error.
    QTest::newRow("unknown kind") << u"X"_s << u"123"_s << 5 << QString();
    QTest::newRow("kind of two letters") << u"SS"_s << u"123"_s << 5 << QString();
}

void TstFormata::formataCampo()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(int, size);
    QFETCH(QString, expected);
    QCOMPARE(FormataCampo(kind, value, size), expected);
}

// Failures are reported as ConversionError, with the value quoted verbatim in the message. V
// rejects grouped thousands, trailing text, blanks, a lone sign, an incomplete exponent, overflow
// and nan. D requires slashes, a real calendar date, and a well-formed time if one follows.
void TstFormata::conversaoInvalida_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("V letters") << u"V"_s << u"abc"_s << u"'abc' is not a valid floating point value"_s;
    QTest::newRow("V grouped") << u"V"_s << u"1.234,56"_s << u"'1.234,56' is not a valid floating point value"_s;
    QTest::newRow("V trailing") << u"V"_s << u"12a"_s << u"'12a' is not a valid floating point value"_s;
    QTest::newRow("V blank") << u"V"_s << u" "_s << u"' ' is not a valid floating point value"_s;
    QTest::newRow("V sign only") << u"V"_s << u"-"_s << u"'-' is not a valid floating point value"_s;
    QTest::newRow("V bad exponent") << u"V"_s << u"1e"_s << u"'1e' is not a valid floating point value"_s;
    QTest::newRow("V overflow") << u"V"_s << u"1e400"_s << u"'1e400' is not a valid floating point value"_s;
    QTest::newRow("V nan") << u"V"_s << u"nan"_s << u"'nan' is not a valid floating point value"_s;
    QTest::newRow("D letters") << u"D"_s << u"abc"_s << u"'abc' is not a valid date"_s;
    QTest::newRow("D 31 Feb") << u"D"_s << u"31/02/2014"_s << u"'31/02/2014' is not a valid date"_s;
    QTest::newRow("D iso") << u"D"_s << u"2014-03-05"_s << u"'2014-03-05' is not a valid date"_s;
    QTest::newRow("D points") << u"D"_s << u"05.03.2014"_s << u"'05.03.2014' is not a valid date"_s;
    QTest::newRow("D month 13") << u"d"_s << u"05/13/2014"_s << u"'05/13/2014' is not a valid date"_s;
    QTest::newRow("D trailing text") << u"D"_s << u"05/03/2014x"_s << u"'05/03/2014x' is not a valid date"_s;
    QTest::newRow("D bad time") << u"D"_s << u"05/03/2014 ab"_s << u"'05/03/2014 ab' is not a valid date"_s;
}

void TstFormata::conversaoInvalida()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, message);
    try {
        // Size 10 is fixed here, since the conversion fails before size matters. Reaching QFAIL
        // means no exception was thrown.
        FormataCampo(kind, value, 10);
        QFAIL("no ConversionError");
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), message);
    }
}

// Any amount with at most four decimals comes back exactly, then rounds half
// away from zero: checked against integer arithmetic.
void TstFormata::valorDeQuatroDecimaisExatos()
{
    // A fixed seed makes any failing value repeat on every run.
    QRandomGenerator rng(20140305);
    for (int i = 0; i < 100000; ++i) {
        // k is the amount in ten-thousandths, in the range -10^12 up to 10^12, so amounts reach
        // 100000000.0000 in magnitude.
        const qint64 k = qint64(rng.bounded(Q_INT64_C(2000000000000))) - Q_INT64_C(1000000000000);
        const qint64 a = k < 0 ? -k : k;
        // The text uses a comma and always four decimals, for example k = -12345 gives -1,2345.
        const QString texto = (k < 0 ? u"-"_s : QString()) + QString::number(a / 10000) + u','
                              + QString::number(a % 10000).rightJustified(4, u'0');
        // These are rounded magnitudes in hundredths and tenths. For a = 12345, dois = 123 + 0,
        // which is 1.23, and um = 12 + 0, which is 1.2. For a = 12350, dois = 124, since 50 rounds
        // up.
        const qint64 dois = a / 100 + (a % 100 >= 50 ? 1 : 0);
        const qint64 um = a / 1000 + (a % 1000 >= 500 ? 1 : 0);
        // The minus sign is added only when the rounded magnitude is not zero. For example, k =
        // -49 gives dois 0 and so 0.00, matching the rule against negative zero.
        const QString sinal2 = (k < 0 && dois != 0) ? u"-"_s : QString();
        const QString sinal1 = (k < 0 && um != 0) ? u"-"_s : QString();
        const QString esperado2 = sinal2 + QString::number(dois / 100) + u'.'
                                  + QString::number(dois % 100).rightJustified(2, u'0');
        const QString esperado1 = sinal1 + QString::number(um / 10) + u'.' + QString::number(um % 10);
        // On a mismatch the failure message shows the input and both actual outputs.
        if (FormataCampo(u"V", texto, 2) != esperado2 || FormataCampo(u"V", texto, 1) != esperado1)
            QFAIL(qPrintable(texto + u" -> "_s + FormataCampo(u"V", texto, 2) + u" / "_s
                             + FormataCampo(u"V", texto, 1)));
    }
}

// Every character of any kind-"S" result reads the same in ISO-8859-1 and
// Windows-1252, is allowed in XML, and none of the replaced characters survives.
void TstFormata::textoNuncaDeixaByteAmbiguo()
{
    QString todos;
    // Every code unit from 1 to 0x2FFF except surrogates. Each one maps to exactly one character,
    // so the result must be as long as the input.
    for (char16_t c = 1; c < 0x3000; ++c) {
        if (!QChar::isSurrogate(c))
            todos.append(QChar(c));
    }
    // The size equals the full length, so nothing is cut and every character is checked.
    const QString r = FormataCampo(u"S", todos, int(todos.size()));
    QCOMPARE(r.size(), todos.size());
    const QString proibidos = u"–‡&âàãáäêéèëîíìïôõóòöûúùüçÂÀÃÁÄÊÉÈËÍÌÏÔÕÓÒÖÛÚÙÜÇº°ª*?!#´`¨^~\"><§¢¬£³²¹',@\f"_s;
    for (QChar c : r) {
        QVERIFY2(c.unicode() >= 0x20, qPrintable(QString::number(c.unicode(), 16))); // no control character in XML
        // Allowed characters are 0x20 to 0x7F and 0xA0 to 0xFF, which leaves out the 0x80 to 0x9F
        // block.
        QVERIFY2(c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF),
                 qPrintable(QString::number(c.unicode(), 16)));
        QVERIFY2(!proibidos.contains(c), qPrintable(QString::number(c.unicode(), 16)));
    }
}

// Unlike kind S, only the listed replacements apply, and every character keeps its place.
void TstFormata::removeAcentos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("accents") << u"Ação São João"_s << u"Acao Sao Joao"_s;
    QTest::newRow("ampersand ordinals") << u"R&D 1º 2ª 3°"_s << u"RED 1o 2a 3o"_s;
    // The en dash becomes a hyphen and the double dagger becomes c, so a–b‡c gives a-bcc.
    QTest::newRow("dashes") << u"a–b‡c"_s << u"a-bcc"_s;
    // Without the kind-"S" rule, other Windows-1252 characters stay.
    QTest::newRow("euro stays") << u"€ “x”"_s << u"€ “x”"_s;
    // A character with no 8-bit equivalent still becomes a blank.
    QTest::newRow("no 8-bit equivalent") << u"Ωa"_s << u" a"_s;
    QTest::newRow("kept") << u"Î ñ Ñ . -"_s << u"Î ñ Ñ . -"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TstFormata::removeAcentos()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(RemoveAcentos(text), expected);
    // The output is always exactly as long as the input.
    QCOMPARE(RemoveAcentos(text).size(), text.size());
}

void TstFormata::soNumeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mixed") << u"a1b2-3 4"_s << u"1234"_s;
    QTest::newRow("none") << u"abc"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    // Only ASCII digits count: the Arabic-Indic digits are dropped.
    QTest::newRow("other scripts' digits") << u"١٢3"_s << u"3"_s;
    QTest::newRow("zeros kept") << u"007"_s << u"007"_s;
}

void TstFormata::soNumeros()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SoNumeros(text), expected);
}

// CompletaZeros pads on the left with zeros up to n or keeps the first n characters. It does not
// check for digits, and n of zero or below gives an empty string.
void TstFormata::completaZeros_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pad") << 4 << u"7"_s << u"0007"_s;
    QTest::newRow("cut") << 2 << u"123"_s << u"12"_s;
    QTest::newRow("exact") << 3 << u"123"_s << u"123"_s;
    QTest::newRow("empty") << 3 << QString() << u"000"_s;
    QTest::newRow("zero") << 0 << u"5"_s << QString();
    QTest::newRow("negative") << -1 << u"5"_s << QString();
    QTest::newRow("not digits") << 3 << u"a"_s << u"00a"_s;
}

void TstFormata::completaZeros()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CompletaZeros(n, text), expected);
}

// The search is split on ;, and each term is trimmed, upper-cased, and has its apostrophes
// doubled. The first term must start the field (X%), later ones may appear anywhere (%X%), and the
// clauses are joined with AND. An empty search still gives one clause, and a trailing ; gives an
// empty term %%.
void TstFormata::montaFiltroLike_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two terms") << u"joao;silva"_s
                               << u" (Upper(NOME) like 'JOAO%') AND  (Upper(NOME) like '%SILVA%')"_s;
    QTest::newRow("one term") << u"joao"_s << u" (Upper(NOME) like 'JOAO%')"_s;
    QTest::newRow("empty") << QString() << u" (Upper(NOME) like '%')"_s;
    QTest::newRow("trailing ;") << u"joao;"_s << u" (Upper(NOME) like 'JOAO%') AND  (Upper(NOME) like '%%')"_s;
    QTest::newRow("trimmed") << u"  joao ; da silva  "_s
                             << u" (Upper(NOME) like 'JOAO%') AND  (Upper(NOME) like '%DA SILVA%')"_s;
    QTest::newRow("three") << u"a;b;c"_s
                           << u" (Upper(NOME) like 'A%') AND  (Upper(NOME) like '%B%') AND  (Upper(NOME) like '%C%')"_s;
    QTest::newRow("accents upper-cased") << u"ação;ÿ"_s << u" (Upper(NOME) like 'AÇÃO%') AND  (Upper(NOME) like '%Ÿ%')"_s;
    // Upper-casing turns g into G but leaves µ and ß as they are.
    QTest::newRow("capital outside WIN1252") << u"µg ß"_s << u" (Upper(NOME) like 'µG ß%')"_s;
    // An apostrophe is doubled, so it stays inside the literal.
    QTest::newRow("apostrophe") << u"d'agua"_s << u" (Upper(NOME) like 'D''AGUA%')"_s;
    QTest::newRow("apostrophe injection") << u"x;' or 1=1 --"_s
                                          << u" (Upper(NOME) like 'X%') AND  (Upper(NOME) like '%'' OR 1=1 --%')"_s;
}

void TstFormata::montaFiltroLike()
{
    QFETCH(QString, search);
    QFETCH(QString, expected);
    QCOMPARE(MontaFiltroLike(u"NOME"_s, search), expected);
}

// Whatever is typed, each term stays inside its own literal: outside the
// doubled apostrophes the condition has exactly two quotes per term.
void TstFormata::montaFiltroLikeNuncaAbreLiteral()
{
    // The pool holds the characters that could disturb a literal: apostrophe, semicolon, percent,
    // blank, hyphen, double quote and backslash.
    const QString pool = u"a';% -\"\\"_s;
    QRandomGenerator rng(42);
    for (int i = 0; i < 5000; ++i) {
        QString s;
        const int n = int(rng.bounded(12));
        for (int j = 0; j < n; ++j)
            s.append(pool[int(rng.bounded(int(pool.size())))]);
        QString c = MontaFiltroLike(u"NOME"_s, s);
        // Terms are the count of ; plus one, so even an empty search has one term.
        const qsizetype termos = s.count(u';') + 1;
        // Removing every doubled apostrophe leaves only the opening and closing quote of each
        // literal, two per term.
        c.replace(u"''"_s, QString());
        QCOMPARE(c.count(u'\''), 2 * termos);
        QCOMPARE(c.count(u"(Upper(NOME) like '"_s), termos);
    }
}

// Random input of every kind: no crash, "S" and "I" never fail, "D" and "V"
// fail only with ConversionError, and every result has its kind's shape.
void TstFormata::fuzz()
{
    // The pool mixes digits, separators, replaced and kept characters, control codes, NUL, C1
    // codes, a surrogate pair and lone surrogate halves.
    const QString pool = u"0123456789 ,.-+/:eEaZçÇ&º'\"<>?€“–‡\u0081\u009f\u00a0ñÎ\f\t\r\n\u0000Ω"_s
                         + QString::fromUtf16(u"😀") + QChar(0xD800) + QChar(0xDC00);
    const QString kinds = u"DVSIdvsiX"_s;
    // Shape of an amount: an optional minus, no leading zeros except a lone 0, then a point and
    // one or two decimals.
    static const QRegularExpression formaV(u"^-?(0|[1-9][0-9]*)\\.[0-9]{1,2}$"_s);
    // Shape of a date: any prefix of year-month-day that a cut can leave.
    static const QRegularExpression formaD(u"^[0-9]{0,4}(-[0-9]{0,2}(-[0-9]{0,2})?)?$"_s);
    QRandomGenerator rng(1234);
    int convertidos = 0, falhas = 0;
    for (int i = 0; i < 200000; ++i) {
        QString v;
        const int n = int(rng.bounded(24));
        for (int j = 0; j < n; ++j)
            v.append(pool[int(rng.bounded(int(pool.size())))]);
        // One input in four is replaced by a decimal number with up to six decimals, or by a slash
        // date whose fields may be out of range.
        if (rng.bounded(4) == 0) // plausible numbers and dates too
            v = rng.bounded(2) ? QString::number(rng.generateDouble() * 1e6 - 5e5, 'f', int(rng.bounded(7)))
                               : u"%1/%2/%3"_s.arg(rng.bounded(35)).arg(rng.bounded(14)).arg(rng.bounded(3000));
        const QChar kind = kinds[int(rng.bounded(int(kinds.size())))];
        // Sizes run from -3 to 36. Negative sizes must act like 0, which is why the checks use
        // qMax.
        const int size = int(rng.bounded(40)) - 3;
        QString r;
        try {
            r = FormataCampo(QStringView(&kind, 1), v, size);
            ++convertidos;
        } catch (const ConversionError &) {
            // Only D and V may throw, and only ConversionError, which this catch accepts.
            QVERIFY2(kind.toUpper() == u'D' || kind.toUpper() == u'V', qPrintable(v));
            ++falhas;
            continue;
        }
        switch (kind.toUpper().unicode()) {
        case u'V':
            QVERIFY2(formaV.match(r).hasMatch(), qPrintable(v + u" -> "_s + r));
            QVERIFY(r != u"-0.00"_s && r != u"-0.0"_s);
            break;
        case u'D':
            // A date is never longer than the size and is always a cut of year-month-day.
            QVERIFY2(r.size() <= qMax(size, 0) && formaD.match(r).hasMatch(), qPrintable(v + u" -> "_s + r));
            break;
        case u'S':
            QVERIFY(r.size() <= qMax(size, 0));
            for (QChar c : r)
                QVERIFY(c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF));
            break;
        case u'I':
            // With no digits the result is 0. Otherwise it is exactly max(size, 0) characters
            // long.
            if (SoNumeros(v).isEmpty())
                QCOMPARE(r, u"0"_s);
            else
                QCOMPARE(r.size(), qsizetype(qMax(size, 0)));
            QCOMPARE(SoNumeros(r), r);
            break;
        default:
            // X, the only other kind in the pool, always gives an empty string.
            QVERIFY(r.isEmpty());
        }
    }
    // More than half of the 200000 inputs must convert, and at least one must fail, so both paths
    // are exercised.
    QVERIFY(convertidos > 100000);
    QVERIFY(falhas > 0);
}

QTEST_APPLESS_MAIN(TstFormata)
#include "tst_formata.moc"
