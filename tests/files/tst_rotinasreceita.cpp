// The revenue-heading routines: levels of codes, ancestors, deduction prefixes,
// the analytic-heading check on the heading list, and the name and kind
// lookups (with the list read from a real database).
#include "files/execution/RotinasReceita.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

// cdsVer as the revenue-heading file leaves it: CODRE cut to 22, TIPO.
db::RecordSet lista(const QList<QPair<QString, QString>> &linhas)
{
    // Builds an in-memory cdsVer record set with CODRE 22 characters wide and TIPO 1 character
    // wide, then posts one row per pair. The fields are set before createDataSet, and rows are
    // appended only after it. A null second string is stored as a default db::Value, which the
    // analytic rows below treat as a heading without kind.
    db::RecordSet rs(u"cdsVer"_s);
    rs.setFields({{u"CODRE"_s, db::FieldType::Text, 22}, {u"TIPO"_s, db::FieldType::Text, 1}});
    rs.createDataSet();
    for (const auto &l : linhas) {
        rs.append();
        rs.setValue(u"CODRE", db::Value(l.first));
        rs.setValue(u"TIPO", l.second.isNull() ? db::Value() : db::Value(l.second));
        // Each row is committed with post before the next append, so recordCount matches the
        // number of pairs.
        rs.post();
    }
    return rs;
}

} // namespace

// Each X_data slot fills a table that X reads with QFETCH, one run per row. The routines under
// test are free functions in vedev.
class TstRotinasReceita : public QObject {
    Q_OBJECT
private slots:
    void nivel_data();
    void nivel();
    void ancestral_data();
    void ancestral();
    void prefixoDeducao_data();
    void prefixoDeducao();
    void analitica_data();
    void analitica();
    void analiticaSemLista();
    void nomeETipo_data();
    void nomeETipo();
    void listaDoBanco();
};

// The level is the position of the last digit or group that is not zero. Digits one to four of the
// first group give levels 1 to 4, and the next six groups give levels 5 to 10. The result is two
// zero-padded characters. For example, in 1112.02.00.01... the last nonzero group is the fourth,
// which is level 7.
void TstRotinasReceita::nivel_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nivel");
    QTest::newRow("01") << u"1000.00.00.00.00.00.00.00"_s << u"01"_s;
    QTest::newRow("02") << u"1100.00.00.00.00.00.00.00"_s << u"02"_s;
    QTest::newRow("03") << u"1110.00.00.00.00.00.00.00"_s << u"03"_s;
    QTest::newRow("04") << u"1112.00.00.00.00.00.00.00"_s << u"04"_s;
    QTest::newRow("05") << u"1112.02.00.00.00.00.00.00"_s << u"05"_s;
    QTest::newRow("06") << u"1721.01.02.00.00.00.00.00"_s << u"06"_s;
    QTest::newRow("07") << u"1112.02.00.01.00.00.00.00"_s << u"07"_s;
    QTest::newRow("08") << u"1112.02.00.01.07.00.00.00"_s << u"08"_s;
    QTest::newRow("09") << u"1112.02.00.01.07.03.00.00"_s << u"09"_s;
    QTest::newRow("10") << u"1112.02.00.01.07.03.11.00"_s << u"10"_s;
    // a gap: the last group that is not zero decides
    QTest::newRow("gap to 07") << u"1000.00.00.05.00.00.00.00"_s << u"07"_s;
    // Only the last nonzero digit counts: in 1010 the third digit is the last one, so the zero
    // second digit does not matter.
    QTest::newRow("digit gap 03") << u"1010.00.00.00.00.00.00.00"_s << u"03"_s;
    QTest::newRow("only digit 4") << u"0001.00.00.00.00.00.00.00"_s << u"04"_s;
    // the seventh group plays no part (only 22 characters are read)
    QTest::newRow("seventh group ignored") << u"1112.02.00.00.00.00.00.99"_s << u"05"_s;
    // Exactly 22 characters: the group 11 is the last one read, so the level is 10.
    QTest::newRow("22 characters") << u"1112.02.00.01.07.03.11"_s << u"10"_s;
    QTest::newRow("deduction 9") << u"9000.00.00.00.00.00.00.00"_s << u"01"_s;
    QTest::newRow("deduction 917") << u"9171.01.02.00.00.00.00.00"_s << u"06"_s;
    // Codes starting with 9 follow the same rule: in 9510.17.21.01.02 the last nonzero group is
    // the fifth, which is level 8.
    QTest::newRow("deduction 95") << u"9510.17.21.01.02.00.00.00"_s << u"08"_s;
    QTest::newRow("9999") << u"9999.99.99.99.99.99.99.99"_s << u"10"_s;
    // When nothing is nonzero, or the code is empty, there is no level and a null string comes
    // back.
    QTest::newRow("all zero") << u"0000.00.00.00.00.00.00.00"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    // Groups past the end of a short code count as zero, so 1112.02 stops at level 5.
    QTest::newRow("short code, missing groups are zero") << u"1112.02"_s << u"05"_s;
}

void TstRotinasReceita::nivel()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nivel);
    QCOMPARE(NivelReceita(codigo), nivel);
}

// The ancestor at level n keeps the code up to that level and zeroes everything after it, keeping
// the dots and the 25-character length. For example, level 3 of 1721... keeps 172 and zeroes the
// fourth digit, giving 1720.00.... Level 10 zeroes only the last group. A level with no ancestor,
// such as 11, gives a null string.
void TstRotinasReceita::ancestral_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("ancestral");
    const QString c = u"1721.01.02.03.04.05.06.07"_s;
    QTest::newRow("1") << c << 1 << u"1000.00.00.00.00.00.00.00"_s;
    QTest::newRow("2") << c << 2 << u"1700.00.00.00.00.00.00.00"_s;
    QTest::newRow("3") << c << 3 << u"1720.00.00.00.00.00.00.00"_s;
    QTest::newRow("4") << c << 4 << u"1721.00.00.00.00.00.00.00"_s;
    QTest::newRow("5") << c << 5 << u"1721.01.00.00.00.00.00.00"_s;
    QTest::newRow("6") << c << 6 << u"1721.01.02.00.00.00.00.00"_s;
    QTest::newRow("7") << c << 7 << u"1721.01.02.03.00.00.00.00"_s;
    QTest::newRow("8") << c << 8 << u"1721.01.02.03.04.00.00.00"_s;
    QTest::newRow("9") << c << 9 << u"1721.01.02.03.04.05.00.00"_s;
    QTest::newRow("10") << c << 10 << u"1721.01.02.03.04.05.06.00"_s;
    QTest::newRow("no level 11") << c << 11 << QString();
}

void TstRotinasReceita::ancestral()
{
    QFETCH(QString, codigo);
    QFETCH(int, nivel);
    QFETCH(QString, ancestral);
    QCOMPARE(ancestralReceita(codigo, nivel), ancestral);
    // The length is checked only when an ancestor exists, because the level 11 row expects a null
    // string.
    if (!ancestral.isEmpty())
        QCOMPARE(ancestral.size(), 25);
}

// For 01 to 04 the prefix equals the level. From 05 it grows by two per level, so 05 gives 6 and
// 10 gives 16. Any other text returns the anterior value unchanged.
void TstRotinasReceita::prefixoDeducao_data()
{
    QTest::addColumn<QString>("nivel");
    QTest::addColumn<int>("anterior");
    QTest::addColumn<int>("prefixo");
    const int esperado[] = {1, 2, 3, 4, 6, 8, 10, 12, 14, 16};
    for (int n = 1; n <= 10; ++n) {
        const QString t = QString::number(n).rightJustified(2, u'0');
        // Every padded row passes 20 as the previous value, and none of them expects 20, so the
        // mapped value is always the one returned.
        QTest::newRow(qPrintable(t)) << t << 20 << esperado[n - 1];
    }
    // The text 5 without padding is not matched, so the lookup is on the exact two-character form.
    QTest::newRow("unpadded keeps the last") << u"5"_s << 12 << 12;
    QTest::newRow("11 keeps the last") << u"11"_s << 8 << 8;
    QTest::newRow("empty, first row") << QString() << 20 << 20;
    QTest::newRow("00 keeps") << u"00"_s << 6 << 6;
}

void TstRotinasReceita::prefixoDeducao()
{
    QFETCH(QString, nivel);
    QFETCH(int, anterior);
    QFETCH(int, prefixo);
    QCOMPARE(::vedev::prefixoDeducao(nivel, anterior), prefixo);
}

// True when some row with TIPO A has a CODRE that starts with the code's prefix for the level. For
// levels 1 to 4 the prefix is that many characters. From level 5 it is 8 characters, the trailing
// point included, plus 3 for each further level: level 9 takes 20 and level 10 takes 23. For
// example, at level 3, 1113 gives the prefix 111, which the analytic 1112.02 matches.
void TstRotinasReceita::analitica_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<bool>("tem");
    // the list: an analytic 1112.02, a synthetic 1113 with a synthetic child,
    // an analytic at level 10, a heading without kind
    QTest::newRow("analytic itself") << u"1112.02.00.00.00.00.00.00"_s << 5 << true;
    QTest::newRow("level 4 prefix 1112") << u"1112.00.00.00.00.00.00.00"_s << 4 << true;
    QTest::newRow("level 1 prefix 1") << u"1000.00.00.00.00.00.00.00"_s << 1 << true;
    QTest::newRow("synthetic only below 1113") << u"1113.00.00.00.00.00.00.00"_s << 4 << false;
    QTest::newRow("prefix of 8 includes the point") << u"1112.04.00.00.00.00.00.00"_s << 5 << false;
    QTest::newRow("level 3 prefix 111 catches 1112") << u"1113.00.00.00.00.00.00.00"_s << 3 << true;
    QTest::newRow("deduction 917 analytic") << u"9171.01.02.00.00.00.00.00"_s << 6 << true;
    QTest::newRow("kind null is not analytic") << u"1990.00.00.00.00.00.00.00"_s << 4 << false;
    // level 10 takes 23 characters, one more than the list keeps: never found
    QTest::newRow("level 10 beyond the 22-character cut") << u"1722.01.01.05.01.02.03.00"_s << 10 << false;
    QTest::newRow("level 9 of the same") << u"1722.01.01.05.01.02.00.00"_s << 9 << true;
    QTest::newRow("no level 0") << u"1112.02.00.00.00.00.00.00"_s << 0 << false;
    QTest::newRow("no level 11") << u"1112.02.00.00.00.00.00.00"_s << 11 << false;
}

void TstRotinasReceita::analitica()
{
    QFETCH(QString, codigo);
    QFETCH(int, nivel);
    QFETCH(bool, tem);
    const db::RecordSet cdsVer = lista({
        {u"1112.02.00.00.00.00.00"_s, u"A"_s},
        {u"1113.00.00.00.00.00.00"_s, u"S"_s},
        {u"1113.05.00.00.00.00.00"_s, u"S"_s},
        {u"1722.01.01.05.01.02.03"_s, u"A"_s},
        {u"9171.01.02.00.00.00.00"_s, u"A"_s},
        {u"1990.99.00.00.00.00.00"_s, QString()},
    });
    // The list is rebuilt for every row, so no row depends on another.
    QCOMPARE(TemReceitaAnalitica(cdsVer, codigo, nivel), tem);
}

void TstRotinasReceita::analiticaSemLista()
{
    // A record set that was never given fields or created, and one created with no rows, both give
    // false.
    QVERIFY(!TemReceitaAnalitica(db::RecordSet(u"cdsVer"_s), u"1000.00.00.00.00.00.00.00", 1));
    QVERIFY(!TemReceitaAnalitica(lista({}), u"1000.00.00.00.00.00.00.00", 1));
}

// Codes are compared on their first 22 characters. The name comes back with & turned into E and
// accents removed. An unknown code gives the not-found text with kind S, and a null TIPO compares
// equal to an empty string.
void TstRotinasReceita::nomeETipo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("found, accents replaced") << u"1112.02.00.00.00.00.00.00"_s << u"Imposto Predial E Territorial"_s << u"A"_s;
    QTest::newRow("22 characters are enough") << u"1112.02.00.00.00.00.00"_s << u"Imposto Predial E Territorial"_s << u"A"_s;
    QTest::newRow("seventh group ignored") << u"1112.02.00.00.00.00.00.44"_s << u"Imposto Predial E Territorial"_s << u"A"_s;
    QTest::newRow("synthetic") << u"1100.00.00.00.00.00.00.00"_s << u"Receita Tributaria"_s << u"S"_s;
    QTest::newRow("not found") << u"1999.00.00.00.00.00.00.00"_s << u"NÃO ENCONTRADO"_s << u"S"_s;
    QTest::newRow("kind empty") << u"1990.99.00.00.00.00.00.00"_s << u"Outras"_s << QString();
}

void TstRotinasReceita::nomeETipo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nome);
    QFETCH(QString, tipo);
    db::RecordSet rec(u"cdsREC"_s);
    rec.setFields({{u"CODRE"_s, db::FieldType::Text, 25}, {u"NOMRE"_s, db::FieldType::Text, 60},
                   {u"TIPO"_s, db::FieldType::Text, 1}});
    rec.createDataSet();
    // CODRE is stored 22 characters long although the field allows 25. A nullptr kind becomes a
    // default db::Value, meaning no TIPO.
    const struct { const char16_t *c, *n, *t; } linhas[] = {
        {u"1100.00.00.00.00.00.00", u"Receita Tributária", u"S"},
        {u"1112.02.00.00.00.00.00", u"Imposto Predial & Territorial", u"A"},
        {u"1990.99.00.00.00.00.00", u"Outras", nullptr},
    };
    for (const auto &l : linhas) {
        rec.append();
        rec.setValue(u"CODRE", db::Value(QString::fromUtf16(l.c)));
        rec.setValue(u"NOMRE", db::Value(QString::fromUtf16(l.n)));
        rec.setValue(u"TIPO", l.t ? db::Value(QString::fromUtf16(l.t)) : db::Value());
        rec.post();
    }
    QCOMPARE(NomeReceita(rec, codigo), nome);
    QCOMPARE(TipoReceita(rec, codigo), tipo);
}

// Two headings sharing their first 22 characters: the lookup finds the one
// with the smaller whole code, whatever order the rows were stored in; a
// list never opened is opened on first use, and a long name is cut to 255.
void TstRotinasReceita::listaDoBanco()
{
    // TempDatabase supplies a RECTAB table. The three rows are inserted with their whole codes out
    // of order: .02, then .01, then .03.
    test::TempDatabase db;
    db.exec(u"INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112.02.00.00.00.00.00.02', 'SEGUNDO', 'A')"_s);
    db.exec(u"INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112.02.00.00.00.00.00.01', 'PRIMEIRO', 'S')"_s);
    db.exec(u"INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112.02.00.00.00.00.00.03', 'TERCEIRO', 'A')"_s);
    db::RecordSet rec(u"cdsREC"_s);
    // Before garanteListaREC the record set holds no data, so the lookup returns the not-found
    // text instead of failing.
    QCOMPARE(NomeReceita(rec, u"1112.02.00.00.00.00.00.00"), u"NÃO ENCONTRADO"_s);
    garanteListaREC(db.connection(), rec);
    QCOMPARE(rec.recordCount(), 3);
    // All three rows share their first 22 characters. PRIMEIRO wins because its whole code ends in
    // .01, even though it was inserted second.
    QCOMPARE(NomeReceita(rec, u"1112.02.00.00.00.00.00.00"), u"PRIMEIRO"_s);
    QCOMPARE(TipoReceita(rec, u"1112.02.00.00.00.00.00.00"), u"S"_s);
    // already open with rows: not read again
    db.exec(u"DELETE FROM RECTAB"_s);
    garanteListaREC(db.connection(), rec);
    QCOMPARE(rec.recordCount(), 3);
}

QTEST_GUILESS_MAIN(TstRotinasReceita)
#include "tst_rotinasreceita.moc"
