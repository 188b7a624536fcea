// The Firebird client layer against fresh embedded databases.
#include "db/Connection.h"
#include "base/Errors.h"
#include "tests/support/TempDatabase.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using vedev::DatabaseError;
using vedev::DbErrorKind;
using vedev::DbLayerError;
using namespace vedev::db;
using vedev::test::TempDatabase;

// These declarations let QTest data columns and QFETCH carry the layer's own types.
Q_DECLARE_METATYPE(vedev::db::FieldType)
Q_DECLARE_METATYPE(vedev::db::Value)
Q_DECLARE_METATYPE(vedev::DbErrorKind)

namespace {

// Typed picture of a value that does not go through the value's own formatting.
QString describe(const Value &v)
{
    // Each alternative gets a type tag. A Decimal prints as units/scale, so 1234567.89 in
    // NUMERIC(15,2) becomes N:123456789/2. A double uses 17 significant digits, so 0.1 shows as
    // 0.10000000000000001. Whatever reaches the last branch is appended as text.
    return std::visit([](const auto &x) -> QString {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>)
            return u"NULL"_s;
        else if constexpr (std::is_same_v<T, qint64>)
            return u"I:"_s + QString::number(x);
        else if constexpr (std::is_same_v<T, Decimal>)
            return u"N:"_s + QString::number(x.units) + u'/' + QString::number(x.scale);
        else if constexpr (std::is_same_v<T, double>)
            return u"F:"_s + QString::number(x, 'g', 17);
        else if constexpr (std::is_same_v<T, QDate>)
            return u"D:"_s + x.toString(Qt::ISODate);
        else if constexpr (std::is_same_v<T, QDateTime>)
            return u"TS:"_s + x.toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s);
        else
            return u"T:"_s + x;
    }, v.variant());
}

} // namespace

// All tests share one empty database for the whole run. Each test creates its own tables, so
// tables made by earlier tests (and earlier data rows) are still present.
class TstConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void fetchColumnType_data();
    void fetchColumnType();
    void fetchNullOfEveryType();
    void fieldNamesAreAliases();
    void queryIntoExistingSet();
    void parameterRoundTrip_data();
    void parameterRoundTrip();
    void accentedLiteralsMatch();
    void win1252Bytes();
    void errorCodes_data();
    void errorCodes();
    void errorNamesStatement_data();
    void errorNamesStatement();
    void applyUpdatesErrorNamesStatement();
    void queryOne_data();
    void queryOne();
    void observerSeesEveryStatement();
    void observerFailureAndStatementFailure();
    void wrongPathRaisesNotFound();
    void rollbackLeavesNothing();
    void commitKeepsRowsAndSharesTransaction();
    void closeRollsBackOpenTransaction();
    void readSnapshotSeesOneState();
    void readSnapshotRenewedByOwnCommit();
    void readSnapshotLetsWritesThrough();
    void statementOutsideTransactionCommitsAlone();
    void failedStatementOutsideTransactionLeavesNothing();
    void secondTransactionRefused();
    void generatorValues();
    void wrongParameterCount();
    void clientLibrary();
    void closedConnectionRaises();
    void lockTimeoutEndsAWait();
    void silentServerTimesOut();

private:
    // Created in initTestCase and reset in cleanupTestCase, so the database is closed and removed
    // before the application exits.
    std::unique_ptr<TempDatabase> m_db;
    // Incremented once per data row to give table names T1, P2 and so on. Rows never collide even
    // though the database outlives each test.
    int m_table = 0;
};

void TstConnection::initTestCase()
{
    m_db = std::make_unique<TempDatabase>(TempDatabase::Schema::Empty);
    QVERIFY(m_db->connection().isOpen());
}

void TstConnection::cleanupTestCase()
{
    m_db.reset();
}

// A width of -1 means the field size is not compared. The rows pin down the type mapping. NUMERIC
// with scale is Decimal, NUMERIC(18,0) is Integer, TIME arrives as 8-character text, and BOOLEAN
// arrives as Integer 1 or 0.
void TstConnection::fetchColumnType_data()
{
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<FieldType>("fieldType");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    const auto N = FieldType::Decimal;
    QTest::newRow("numeric 15,2 (money)") << u"NUMERIC(15,2)"_s << u"1234567.89"_s << N << -1 << u"N:123456789/2"_s;
    QTest::newRow("numeric 15,2 negative fraction") << u"NUMERIC(15,2)"_s << u"-0.05"_s << N << -1 << u"N:-5/2"_s;
    // 92233720368547758.07 at scale 2 is 9223372036854775807 units, the qint64 maximum. The next
    // row is the minimum.
    QTest::newRow("numeric 18,2 max") << u"NUMERIC(18,2)"_s << u"92233720368547758.07"_s << N << -1 << u"N:9223372036854775807/2"_s;
    QTest::newRow("numeric 18,2 min") << u"NUMERIC(18,2)"_s << u"-92233720368547758.08"_s << N << -1 << u"N:-9223372036854775808/2"_s;
    QTest::newRow("numeric 18,4 tiny negative") << u"NUMERIC(18,4)"_s << u"-0.0001"_s << N << -1 << u"N:-1/4"_s;
    // These rows reach the lowest value of narrower storage. -21474836.48 is -2147483648 units
    // (the 32-bit minimum) and -327.68 is -32768 (the 16-bit minimum), so sign handling is checked
    // at each width.
    QTest::newRow("numeric 9,2 (32-bit)") << u"NUMERIC(9,2)"_s << u"-21474836.48"_s << N << -1 << u"N:-2147483648/2"_s;
    QTest::newRow("numeric 4,2 (16-bit)") << u"NUMERIC(4,2)"_s << u"-327.68"_s << N << -1 << u"N:-32768/2"_s;
    QTest::newRow("numeric 15,2 zero") << u"NUMERIC(15,2)"_s << u"0"_s << N << -1 << u"N:0/2"_s;
    QTest::newRow("numeric 18,0 is an integer") << u"NUMERIC(18,0)"_s << u"-9223372036854775808"_s << FieldType::Integer << -1 << u"I:-9223372036854775808"_s;
    QTest::newRow("smallint") << u"SMALLINT"_s << u"-32768"_s << FieldType::Integer << -1 << u"I:-32768"_s;
    QTest::newRow("integer") << u"INTEGER"_s << u"2147483647"_s << FieldType::Integer << -1 << u"I:2147483647"_s;
    QTest::newRow("bigint") << u"BIGINT"_s << u"-9223372036854775807"_s << FieldType::Integer << -1 << u"I:-9223372036854775807"_s;
    QTest::newRow("varchar accents and euro") << u"VARCHAR(60)"_s << u"'Ação Pública € Ñandú çÇ áéíóú'"_s << FieldType::Text << 60 << u"T:Ação Pública € Ñandú çÇ áéíóú"_s;
    QTest::newRow("varchar empty") << u"VARCHAR(10)"_s << u"''"_s << FieldType::Text << 10 << u"T:"_s;
    // A CHAR value comes back padded to its declared length: 'aé' plus three spaces makes five
    // characters.
    QTest::newRow("char keeps padding") << u"CHAR(5)"_s << u"'aé'"_s << FieldType::Text << 5 << u"T:aé   "_s;
    QTest::newRow("char full") << u"CHAR(3)"_s << u"'€€€'"_s << FieldType::Text << 3 << u"T:€€€"_s;
    QTest::newRow("date leap day") << u"DATE"_s << u"'29.02.2016'"_s << FieldType::Date << -1 << u"D:2016-02-29"_s;
    QTest::newRow("date far") << u"DATE"_s << u"'31.12.9999'"_s << FieldType::Date << -1 << u"D:9999-12-31"_s;
    QTest::newRow("date old") << u"DATE"_s << u"'01.01.1800'"_s << FieldType::Date << -1 << u"D:1800-01-01"_s;
    // 15/10/2017 00:30 does not exist in Brasília's old daylight-saving time.
    QTest::newRow("timestamp") << u"TIMESTAMP"_s << u"'15.10.2017 00:30:05.123'"_s << FieldType::Timestamp << -1 << u"TS:2017-10-15 00:30:05.123"_s;
    // The expected text keeps 00:30:05.123, so the wall-clock value is returned as stored and not
    // moved to a valid local time.
    QTest::newRow("time as text") << u"TIME"_s << u"'13:45:07'"_s << FieldType::Text << 8 << u"T:13:45:07"_s;
    QTest::newRow("double") << u"DOUBLE PRECISION"_s << u"0.1"_s << FieldType::Float << -1 << u"F:0.10000000000000001"_s;
    QTest::newRow("float") << u"FLOAT"_s << u"0.5"_s << FieldType::Float << -1 << u"F:0.5"_s;
    QTest::newRow("blob text") << u"BLOB SUB_TYPE TEXT"_s << u"'Observação: € 1.000,00'"_s << FieldType::Text << -1 << u"T:Observação: € 1.000,00"_s;
    QTest::newRow("boolean true") << u"BOOLEAN"_s << u"TRUE"_s << FieldType::Integer << -1 << u"I:1"_s;
    QTest::newRow("boolean false") << u"BOOLEAN"_s << u"FALSE"_s << FieldType::Integer << -1 << u"I:0"_s;
}

// Each row creates a new table with one column, inserts the literal, and reads it back. It checks
// the field count, the row count, the type, the width when given, and the typed picture from
// describe.
void TstConnection::fetchColumnType()
{
    QFETCH(QString, sqlType);
    QFETCH(QString, literal);
    QFETCH(FieldType, fieldType);
    QFETCH(int, width);
    QFETCH(QString, expected);

    const QString table = u"T"_s + QString::number(++m_table);
    m_db->exec(u"CREATE TABLE "_s + table + u" (X "_s + sqlType + u")"_s);
    m_db->exec(u"INSERT INTO "_s + table + u" (X) VALUES ("_s + literal + u")"_s);
    const RecordSet rs = m_db->query(u"SELECT X FROM "_s + table);
    QCOMPARE(rs.fieldCount(), 1);
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.fields().at(0).type, fieldType);
    if (width >= 0)
        QCOMPARE(rs.fields().at(0).size, width);
    QCOMPARE(describe(rs.at(0, 0)), expected);

    // A long text must also survive a blob read in several segments.
    if (sqlType.startsWith(u"BLOB"_s)) {
        // 70000 'ç' plus one '€' is far larger than a single blob segment. It goes in as a
        // parameter and must come back identical.
        const QString big = QString(70000, u'ç') + u'€';
        m_db->exec(u"UPDATE "_s + table + u" SET X = ?"_s, {Value(big)});
        QCOMPARE(m_db->query(u"SELECT X FROM "_s + table).at(0, 0).toString(), big);
    }
}

void TstConnection::fetchNullOfEveryType()
{
    m_db->exec(u"CREATE TABLE TNULL (A INTEGER, B NUMERIC(15,2), C VARCHAR(10), D DATE, E TIMESTAMP, "
               "F DOUBLE PRECISION, G CHAR(3), H BLOB SUB_TYPE TEXT, I BOOLEAN, J TIME, K BIGINT)"_s);
    // Only column A is named in the insert, so every other column takes NULL as well.
    m_db->exec(u"INSERT INTO TNULL (A) VALUES (NULL)"_s);
    const RecordSet rs = m_db->query(u"SELECT * FROM TNULL"_s);
    QCOMPARE(rs.fieldCount(), 11);
    QCOMPARE(rs.recordCount(), 1);
    for (int c = 0; c < rs.fieldCount(); ++c)
        QVERIFY2(rs.at(0, c).isNull(), qPrintable(rs.fields().at(c).name));
    // Types come from the metadata even when every value is null.
    QCOMPARE(rs.fields().at(1).type, FieldType::Decimal);
    QCOMPARE(rs.fields().at(3).type, FieldType::Date);
}

// The field name is the alias when one is given. A quoted alias keeps its case and accent, and an
// unaliased column keeps its own name.
void TstConnection::fieldNamesAreAliases()
{
    const RecordSet rs = m_db->query(u"SELECT 1 AS UM, CAST(2.50 AS NUMERIC(15,2)) VALOR, 'x' AS \"minúsc\", "
                                     "RDB$RELATION_ID FROM RDB$DATABASE"_s);
    QCOMPARE(rs.fieldCount(), 4);
    QCOMPARE(rs.fields().at(0).name, u"UM"_s);
    QCOMPARE(rs.fields().at(1).name, u"VALOR"_s);
    QCOMPARE(rs.fields().at(2).name, u"minúsc"_s);
    QCOMPARE(rs.fields().at(3).name, u"RDB$RELATION_ID"_s);
    QCOMPARE(describe(rs.at(0, 1)), u"N:250/2"_s);
}


// Querying into an existing RecordSet keeps the set's name but replaces everything else in it.
void TstConnection::queryIntoExistingSet()
{
    RecordSet rs(u"CdsGeral"_s);
    m_db->connection().query(u"SELECT 1 AS A, 'x' AS B FROM RDB$DATABASE UNION ALL SELECT 2, 'y' FROM RDB$DATABASE"_s, rs);
    QCOMPARE(rs.recordCount(), 2);
    // The filter is set here so that the next query can be shown to clear it.
    rs.setFilter(RecordSet::fieldEquals(u"A"_s, u"2"_s));
    QCOMPARE(rs.recordCount(), 1);

    // A second query replaces fields, rows and the filter, and opens on the first row.
    m_db->connection().query(u"SELECT CAST(7.25 AS NUMERIC(9,2)) AS V FROM RDB$DATABASE"_s, rs);
    QCOMPARE(rs.name(), u"CdsGeral"_s);
    QCOMPARE(rs.fieldCount(), 1);
    QCOMPARE(rs.fields().at(0).name, u"V"_s);
    QCOMPARE(rs.recordCount(), 1);
    QVERIFY(rs.isActive());
    QVERIFY(!rs.isFiltered());
    QCOMPARE(rs.recNo(), 1);
    QCOMPARE(describe(rs.value(u"V")), u"N:725/2"_s);
    QCOMPARE(rs.changeCount(), 0);

    // An empty result still carries its fields.
    m_db->connection().query(u"SELECT 1 AS A FROM RDB$DATABASE WHERE 1 = 0"_s, rs);
    QCOMPARE(rs.fieldCount(), 1);
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.eof());
}

// The value is converted to the column's type. Decimal{125,1} (12.5) becomes 125000 at scale 4,
// the integer 7 becomes 700 at scale 2, and text is parsed by the engine. Ω has no Windows-1252
// byte and comes back as '?'.
void TstConnection::parameterRoundTrip_data()
{
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("decimal into numeric") << u"NUMERIC(15,2)"_s << Value(Decimal {-5, 2}) << u"N:-5/2"_s;
    QTest::newRow("decimal min") << u"NUMERIC(18,2)"_s << Value(Decimal {std::numeric_limits<qint64>::min(), 2}) << u"N:-9223372036854775808/2"_s;
    QTest::newRow("decimal rescaled") << u"NUMERIC(15,4)"_s << Value(Decimal {125, 1}) << u"N:125000/4"_s;
    QTest::newRow("integer into numeric") << u"NUMERIC(15,2)"_s << Value(qint64(7)) << u"N:700/2"_s;
    QTest::newRow("text into numeric") << u"NUMERIC(15,2)"_s << Value(u"1234567.89"_s) << u"N:123456789/2"_s;
    QTest::newRow("integer into bigint") << u"BIGINT"_s << Value(std::numeric_limits<qint64>::max()) << u"I:9223372036854775807"_s;
    QTest::newRow("text with accents") << u"VARCHAR(40)"_s << Value(u"Licitação — PREGÃO € Ω"_s) << u"T:Licitação — PREGÃO € ?"_s;
    QTest::newRow("text into char") << u"CHAR(4)"_s << Value(u"é"_s) << u"T:é   "_s;
    QTest::newRow("empty text") << u"VARCHAR(4)"_s << Value(QString(u""_s)) << u"T:"_s;
    QTest::newRow("date") << u"DATE"_s << Value(QDate(2014, 12, 31)) << u"D:2014-12-31"_s;
    QTest::newRow("timestamp") << u"TIMESTAMP"_s << Value(QDateTime(QDate(2014, 2, 3), QTime(4, 5, 6, 7))) << u"TS:2014-02-03 04:05:06.007"_s;
    QTest::newRow("double") << u"DOUBLE PRECISION"_s << Value(2.5) << u"F:2.5"_s;
    QTest::newRow("null") << u"NUMERIC(15,2)"_s << Value() << u"NULL"_s;
    QTest::newRow("text into blob") << u"BLOB SUB_TYPE TEXT"_s << Value(u"memorando ç"_s) << u"T:memorando ç"_s;
    QTest::newRow("text into date") << u"DATE"_s << Value(u"01.02.2014"_s) << u"D:2014-02-01"_s;
}

// The insert must report one affected row. The row is then read back through a parameterised WHERE
// on K.
void TstConnection::parameterRoundTrip()
{
    QFETCH(QString, sqlType);
    QFETCH(Value, value);
    QFETCH(QString, expected);

    const QString table = u"P"_s + QString::number(++m_table);
    m_db->exec(u"CREATE TABLE "_s + table + u" (K INTEGER, X "_s + sqlType + u")"_s);
    QCOMPARE(m_db->exec(u"INSERT INTO "_s + table + u" (K, X) VALUES (?, ?)"_s, {Value(1), value}), qint64(1));
    QCOMPARE(describe(m_db->query(u"SELECT X FROM "_s + table + u" WHERE K = ?"_s, {Value(1)}).at(0, 0)), expected);
    if (!value.isNull()) {
        // The same value as a search argument finds the row.
        const RecordSet rs = m_db->query(u"SELECT K FROM "_s + table + u" WHERE X = ?"_s, {value});
        // Blob rows still run the search, which must not raise, but their row count is not
        // compared.
        if (!sqlType.startsWith(u"BLOB"_s))
            QCOMPARE(rs.recordCount(), 1);
    }
}

// Accented literals in LIKE and STARTING must match stored accented text. 'DIÁRIA' has an
// OCTET_LENGTH of 6 for 6 characters, so the accented letter takes one byte.
void TstConnection::accentedLiteralsMatch()
{
    m_db->exec(u"CREATE TABLE LIC (MODALIDADE VARCHAR(40))"_s);
    m_db->exec(u"INSERT INTO LIC VALUES ('PREGÃO PRESENCIAL')"_s);
    m_db->exec(u"INSERT INTO LIC VALUES ('DIÁRIA')"_s);
    m_db->exec(u"INSERT INTO LIC VALUES ('CONVITE')"_s);
    QCOMPARE(m_db->query(u"SELECT * FROM LIC WHERE MODALIDADE LIKE '%PREGÃO%'"_s).recordCount(), 1);
    QCOMPARE(m_db->query(u"SELECT * FROM LIC WHERE MODALIDADE LIKE '%DIÁRIA%'"_s).recordCount(), 1);
    QCOMPARE(m_db->query(u"SELECT OCTET_LENGTH(MODALIDADE) FROM LIC WHERE MODALIDADE STARTING 'DI'"_s).at(0, 0).toInt(), qint64(6));
}

void TstConnection::win1252Bytes()
{
    // Bytes as the engine stores them, decoded by the layer: the 0x80-0x9F
    // block is where Windows-1252 is not Latin-1.
    const RecordSet rs = m_db->query(u"SELECT _WIN1252 x'80E7C9A39E9F' FROM RDB$DATABASE"_s);
    QCOMPARE(rs.at(0, 0).toString(), u"€çÉ£žŸ"_s);

    // Every printable character of the set goes in as a parameter and comes
    // back the same, one byte each in the database.
    QString all;
    // 0x20–0x7E adds 95 ASCII characters and 0xA0–0xFF adds 96 more. Together with the 0x80–0x9F
    // characters, everything fits the VARCHAR(300).
    for (char16_t c = 0x20; c < 0x7F; ++c)
        all += QChar(c);
    all += u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"_s;
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        all += QChar(c);
    m_db->exec(u"CREATE TABLE CP (S VARCHAR(300))"_s);
    m_db->exec(u"INSERT INTO CP VALUES (?)"_s, {Value(all)});
    const RecordSet back = m_db->query(u"SELECT S, OCTET_LENGTH(S) FROM CP"_s);
    QCOMPARE(back.at(0, 0).toString(), all);
    // An OCTET_LENGTH equal to the character count proves that every character took exactly one
    // byte.
    QCOMPARE(back.at(0, 1).toInt(), qint64(all.size()));
}

// setup holds statements separated by '|' and is empty when there are none. The foreign key row
// references table X, which only the primary key row creates, so the rows depend on running in
// this order. Plain CREATE TABLE also means each row can run only once per database.
void TstConnection::errorCodes_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<qint64>("gds");
    QTest::addColumn<int>("sqlCode");
    QTest::addColumn<DbErrorKind>("kind");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("primary key") << u"CREATE TABLE X (ID INTEGER NOT NULL, CONSTRAINT PK_X PRIMARY KEY (ID))|INSERT INTO X VALUES (1)"_s
                                 << u"INSERT INTO X VALUES (1)"_s << qint64(335544665) << -803 << DbErrorKind::UniqueKey
                                 << u"violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\""_s;
    QTest::newRow("foreign key") << u"CREATE TABLE Y (ID INTEGER, CONSTRAINT FK_Y FOREIGN KEY (ID) REFERENCES X (ID))"_s
                                 << u"INSERT INTO Y VALUES (99)"_s << qint64(335544466) << -530 << DbErrorKind::ForeignKey
                                 << u"violation of FOREIGN KEY constraint \"FK_Y\""_s;
    QTest::newRow("table unknown") << QString() << u"SELECT * FROM NAO_EXISTE"_s << qint64(335544569) << -204
                                   << DbErrorKind::TableUnknown << u"Table unknown\nNAO_EXISTE"_s;
    QTest::newRow("column unknown") << QString() << u"SELECT NAO_EXISTE FROM RDB$DATABASE"_s << qint64(335544569) << -206
                                    << DbErrorKind::ColumnUnknown << u"Column unknown\nNAO_EXISTE"_s;
    QTest::newRow("conversion") << u"CREATE TABLE W (N INTEGER)"_s << u"INSERT INTO W VALUES ('abc')"_s << qint64(335544334) << -413
                                << DbErrorKind::Conversion << u"conversion error from string \"abc\""_s;
    QTest::newRow("truncation") << u"CREATE TABLE Z (S VARCHAR(2))"_s << u"INSERT INTO Z VALUES ('abc')"_s << qint64(335544321) << -802
                                << DbErrorKind::Truncation << u"string right truncation"_s;
}

// The statement is run twice, once through exec and once through query. Both must raise the same
// GDS code, SQLCODE and kind, a message containing the fragment, and the statement text. Setup
// runs once, and the first failure leaves nothing behind to change the second.
void TstConnection::errorCodes()
{
    QFETCH(QString, setup);
    QFETCH(QString, statement);
    QFETCH(qint64, gds);
    QFETCH(int, sqlCode);
    QFETCH(DbErrorKind, kind);
    QFETCH(QString, messagePart);

    for (const QString &s : setup.split(u'|', Qt::SkipEmptyParts))
        m_db->exec(s);
    for (bool asQuery : {false, true}) {
        try {
            if (asQuery)
                m_db->query(statement);
            else
                m_db->exec(statement);
            QFAIL("no error raised");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.gdsCode(), gds);
            QCOMPARE(e.sqlCode(), sqlCode);
            QCOMPARE(e.kind(), kind);
            QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
            QCOMPARE(e.statement(), statement);
        }
    }
}

// An empty expected means the error must name the statement as given. For the generator row, the
// layer builds a GEN_ID query from the name, and that query is what the error must name.
void TstConnection::errorNamesStatement_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected"); // the statement sent, when the call builds it

    QTest::newRow("key violation, with parameters") << u"execute"_s << u"INSERT INTO NS (ID, NOME) VALUES (?, ?)"_s << QString();
    QTest::newRow("key violation, shared transaction") << u"transaction"_s << u"INSERT INTO NS (ID, NOME) VALUES (?, ?)"_s << QString();
    QTest::newRow("bad column, prepare") << u"prepare"_s << u"SELECT NAO_EXISTE FROM NS"_s << QString();
    QTest::newRow("bad value while fetching") << u"query"_s << u"SELECT ID, CAST(NOME AS INTEGER) FROM NS\nORDER BY ID"_s << QString();
    QTest::newRow("unknown generator") << u"generator"_s << u"GEN_NAO_EXISTE"_s
                                       << u"SELECT GEN_ID(GEN_NAO_EXISTE, 1) FROM RDB$DATABASE"_s;
}

// RECREATE gives each row a fresh table holding IDs 1 and 2. The 'dez' in row 2 makes the query
// row fail on CAST only once fetching reaches that row.
void TstConnection::errorNamesStatement()
{
    QFETCH(QString, via);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    if (expected.isEmpty())
        expected = statement;

    m_db->exec(u"RECREATE TABLE NS (ID INTEGER NOT NULL, NOME VARCHAR(10), CONSTRAINT PK_NS PRIMARY KEY (ID))"_s);
    m_db->exec(u"INSERT INTO NS VALUES (1, '10')"_s);
    m_db->exec(u"INSERT INTO NS VALUES (2, 'dez')"_s);
    Connection &c = m_db->connection();
    try {
        if (via == u"execute"_s) {
            c.execute(statement, {Value(1), Value(u"UM"_s)});
        } else if (via == u"transaction"_s) {
            Transaction t(c);
            c.execute(u"INSERT INTO NS VALUES (3, '30')"_s);
            // ID 1 already exists, so this fails and leaves the scope before any commit. The guard
            // then rolls back the insert of 3, and the count below stays at 2.
            c.execute(statement, {Value(1), Value(u"UM"_s)});
        } else if (via == u"prepare"_s) {
            c.prepare(statement);
        } else if (via == u"query"_s) {
            c.query(statement);
        } else {
            c.generatorValue(statement);
        }
        QFAIL("no error raised");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.statement(), expected);
        // The error's message must not contain the statement. The statement is carried separately
        // in e.statement().
        QVERIFY2(!e.message().contains(expected), qPrintable(e.message())); // the message is the engine's alone
    }
    // The next statement starts clean.
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM NS"_s).at(0, 0).toInt(), qint64(2));
}

void TstConnection::applyUpdatesErrorNamesStatement()
{
    m_db->exec(u"RECREATE TABLE NU (ID INTEGER NOT NULL, NOME VARCHAR(10), CONSTRAINT PK_NU PRIMARY KEY (ID))"_s);
    m_db->exec(u"INSERT INTO NU VALUES (1, 'UM')"_s);
    RecordSet rs = m_db->query(u"SELECT ID, NOME FROM NU"_s);
    // The table and key column named here are what the pending statements are built from. The edit
    // gives an UPDATE and the append gives an INSERT, in that order.
    rs.setUpdateTable(u"NU"_s, {u"ID"_s});
    rs.edit();
    rs.setValue(u"NOME", u"UM B"_s);
    rs.post();
    rs.append();
    rs.setValue(u"ID", 1); // the key the database already has
    rs.post();
    const QList<RecordSet::PendingStatement> pending = rs.pendingStatements();
    QCOMPARE(pending.size(), 2);
    try {
        m_db->connection().applyUpdates(rs);
        QFAIL("no error raised");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.kind(), DbErrorKind::UniqueKey);
        // The pending list is captured before applyUpdates so that the failed statement can be
        // identified by its SQL.
        QCOMPARE(e.statement(), pending.at(1).sql); // the insert, not the update before it
    }
}

void TstConnection::queryOne_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");

    QTest::newRow("none") << 0 << u"A consulta deveria retornar exatamente uma linha, mas retornou 0 linhas."_s;
    QTest::newRow("one") << 1 << QString();
    QTest::newRow("two") << 2 << u"A consulta deveria retornar exatamente uma linha, mas retornou 2 linhas."_s;
    QTest::newRow("three") << 3 << u"A consulta deveria retornar exatamente uma linha, mas retornou 3 linhas."_s;
}

// One row with GRUPO 8 is added every time, so a query result that ignored the filter would be
// caught. With one row, 'N0' is the only match.
void TstConnection::queryOne()
{
    QFETCH(int, rows);
    QFETCH(QString, message);

    m_db->exec(u"RECREATE TABLE Q1 (GRUPO INTEGER, NOME VARCHAR(10))"_s);
    for (int i = 0; i < rows; ++i)
        m_db->exec(u"INSERT INTO Q1 VALUES (7, ?)"_s, {Value(u"N"_s + QString::number(i))});
    m_db->exec(u"INSERT INTO Q1 VALUES (8, 'OUTRO')"_s);
    const QString sql = u"SELECT NOME FROM Q1 WHERE GRUPO = ?"_s;
    try {
        const RecordSet rs = m_db->connection().queryOne(sql, {Value(7)});
        QVERIFY2(message.isEmpty(), "no error raised");
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(u"NOME"_s), u"N0"_s);
    } catch (const vedev::RowCountError &e) {
        QVERIFY2(!message.isEmpty(), qPrintable(e.message()));
        QCOMPARE(e.message(), message);
        // The error reports the actual row count and the statement, so the caller can see what
        // went wrong.
        QCOMPARE(e.rows(), qint64(rows));
        QCOMPARE(e.statement(), sql);
    }
}

// The observer gets a record for each statement executed while it is set. prepare alone reports
// nothing, and the final update after clearing is not reported either. That leaves 7 records:
// index 0–1 the inserts, 2 the bulk insert, 3 the select, 4 the failing select, 5 the update, 6
// queryOne.
void TstConnection::observerSeesEveryStatement()
{
    Connection &c = m_db->connection();
    c.execute(u"RECREATE TABLE OB (ID INTEGER NOT NULL, NOME VARCHAR(20), CONSTRAINT PK_OB PRIMARY KEY (ID))"_s);
    QList<StatementRecord> seen;
    c.setStatementObserver([&](const StatementRecord &r) { seen << r; });

    const QString insert = u"INSERT INTO OB (ID, NOME) VALUES (?, ?)"_s;
    // The cross join of the system table with itself only supplies enough rows for FIRST 2000.
    // ROW_NUMBER() starting at 1 gives IDs 1001 to 3000, clear of IDs 1 and 2.
    const QString many = u"INSERT INTO OB SELECT FIRST 2000 1000 + ROW_NUMBER() OVER (), 'X' "
                         "FROM RDB$FIELDS A CROSS JOIN RDB$FIELDS B"_s;
    const QString select = u"SELECT ID, NOME FROM OB ORDER BY ID"_s;
    const QString failing = u"SELECT ID, CAST(NOME AS INTEGER) FROM OB ORDER BY ID"_s;
    const QString update = u"UPDATE OB SET NOME = 'Y' WHERE ID < 0"_s;
    const QDateTime before = QDateTime::currentDateTime();
    QCOMPARE(c.execute(insert, {Value(1), Value(u"7"_s)}), qint64(1));
    QCOMPARE(c.execute(insert, {Value(2), Value(u"8"_s)}), qint64(1));
    QCOMPARE(c.execute(many), qint64(2000));
    c.prepare(select); // executes nothing: not reported
    // 2002 rows: the two parameterised inserts plus the 2000 from the bulk insert.
    QCOMPARE(c.query(select).recordCount(), 2002);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, c.query(failing));
    QCOMPARE(c.execute(update), qint64(0));
    QCOMPARE(c.queryOne(u"SELECT NOME FROM OB WHERE ID = ?"_s, {Value(2)}).text(u"NOME"_s), u"8"_s);
    c.setStatementObserver({});
    c.execute(update);

    QCOMPARE(seen.size(), 7);
    QCOMPARE(seen[0].sql, insert);
    QCOMPARE(seen[0].params, (QList<Value>{Value(1), Value(u"7"_s)}));
    QCOMPARE(seen[0].rows, qint64(1));
    QCOMPARE(seen[0].fetchUs, qint64(0)); // no cursor
    QCOMPARE(seen[2].sql, many);
    QVERIFY(seen[2].params.isEmpty());
    QCOMPARE(seen[2].rows, qint64(2000));
    QCOMPARE(seen[3].sql, select);
    QCOMPARE(seen[3].rows, qint64(2002));
    QVERIFY(seen[3].fetchUs > 0); // two thousand rows cannot arrive in no time
    QCOMPARE(seen[4].sql, failing);
    // Rows are counted up to the failure, so a failed fetch still reports how far it got.
    QCOMPARE(seen[4].rows, qint64(2)); // "7" and "8" converted, then "X" failed
    QVERIFY2(seen[4].error.contains(u"conversion error from string \"X\""_s), qPrintable(seen[4].error));
    QCOMPARE(seen[5].sql, update);
    QCOMPARE(seen[5].rows, qint64(0));
    QCOMPARE(seen[6].params, QList<Value>{Value(2)});
    QCOMPARE(seen[6].rows, qint64(1));
    for (const StatementRecord &r : seen) {
        QVERIFY(r.started >= before.addSecs(-1) && r.started <= QDateTime::currentDateTime());
        QVERIFY(r.executeUs > 0);
        QVERIFY(r.fetchUs >= 0);
        // Only the failing statement carries an error text, and every record has timings and a
        // start time within this test's window.
        QCOMPARE(r.error.isEmpty(), r.sql != failing);
    }
}

// The observer throws on every call. A statement's own DatabaseError takes precedence over the
// observer's exception. For a statement that succeeded, the observer's exception reaches the
// caller. The count of 2 shows the observer ran for both.
void TstConnection::observerFailureAndStatementFailure()
{
    Connection &c = m_db->connection();
    int calls = 0;
    c.setStatementObserver([&](const StatementRecord &) {
        ++calls;
        throw vedev::FileError(u"disco cheio"_s);
    });
    // A statement that failed reports its own error, not the observer's.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, c.query(u"SELECT NAO_EXISTE FROM RDB$DATABASE"_s));
    // A statement that worked: the caller learns that its record was lost.
    QVERIFY_THROWS_EXCEPTION(vedev::FileError, c.query(u"SELECT 1 FROM RDB$DATABASE"_s));
    QCOMPARE(calls, 2);
    // The connection is shared with later tests. Leaving this observer set would make every later
    // statement throw.
    c.setStatementObserver({});
}

// A path to a missing file raises the not-found kind with the engine's codes, names the file, and
// leaves the connection closed.
void TstConnection::wrongPathRaisesNotFound()
{
    ConnectionParams p = m_db->params();
    p.database = m_db->folder() + u"/nao/existe/TOLM2014.FDB"_s;
    Connection c;
    try {
        c.open(p);
        QFAIL("opened a missing file");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.gdsCode(), qint64(335544344));
        QCOMPARE(e.sqlCode(), -902);
        QCOMPARE(e.kind(), DbErrorKind::DatabaseNotFound);
        QVERIFY2(e.message().contains(u"TOLM2014.FDB"_s), qPrintable(e.message()));
    }
    QVERIFY(!c.isOpen());
}

void TstConnection::rollbackLeavesNothing()
{
    m_db->exec(u"CREATE TABLE RB (ID INTEGER, V NUMERIC(15,2))"_s);
    Connection &c = m_db->connection();
    c.startTransaction();
    QVERIFY(c.inTransaction());
    c.execute(u"INSERT INTO RB VALUES (1, 1.5)"_s);
    c.execute(u"INSERT INTO RB VALUES (2, 2.5)"_s);
    // Inside the transaction the uncommitted rows are visible to the same connection.
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM RB"_s).at(0, 0).toInt(), qint64(2)); // seen inside
    c.rollback();
    QVERIFY(!c.inTransaction());
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM RB"_s).at(0, 0).toInt(), qint64(0));

    { // the guard rolls back unless committed, also when an error leaves the scope
        try {
            Transaction t(c);
            c.execute(u"INSERT INTO RB VALUES (3, 3)"_s);
            // The table does not exist, so commit is never reached. The Transaction's destructor
            // rolls back the insert of 3, and the count stays at 0.
            c.execute(u"INSERT INTO NAO_EXISTE VALUES (1)"_s);
            t.commit();
        } catch (const DatabaseError &) {
        }
    }
    QVERIFY(!c.inTransaction());
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM RB"_s).at(0, 0).toInt(), qint64(0));
}

// Under read committed, a second attachment sees the insert only after the guard commits.
void TstConnection::commitKeepsRowsAndSharesTransaction()
{
    m_db->exec(u"CREATE TABLE CM (ID INTEGER)"_s);
    Connection &c = m_db->connection();
    Connection other;
    other.open(m_db->params());
    {
        Transaction t(c);
        c.execute(u"INSERT INTO CM VALUES (1)"_s);
        // read committed: another attachment does not see it yet
        QCOMPARE(other.query(u"SELECT COUNT(*) FROM CM"_s).at(0, 0).toInt(), qint64(0));
        t.commit();
    }
    QCOMPARE(other.query(u"SELECT COUNT(*) FROM CM"_s).at(0, 0).toInt(), qint64(1));
}

// While armed, reads share one snapshot: what another attachment commits
// meanwhile is not seen, by a whole query nor by a cursor between its fetch
// batches; a cursor still open when it ends keeps it to its last row.
void TstConnection::readSnapshotSeesOneState()
{
    m_db->exec(u"CREATE TABLE RS (ID INTEGER)"_s);
    // Rows 0 to 4999 are inserted, enough that the cursor below needs several fetch batches.
    m_db->exec(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 5000) DO BEGIN INSERT INTO RS VALUES (:I); I = I + 1; END END"_s);
    Connection &c = m_db->connection();
    Connection other;
    other.open(m_db->params());
    const QString conta = u"SELECT COUNT(*) FROM RS"_s;
    c.beginReadSnapshot();
    // The guard ends the snapshot even if a check fails. It also runs after the explicit end
    // below, so ending a snapshot twice must be harmless.
    auto cleanup = qScopeGuard([&] { c.endReadSnapshot(); });
    QCOMPARE(c.query(conta).at(0, 0).toInt(), qint64(5000));
    std::unique_ptr<Cursor> cursor = c.openCursor(u"SELECT ID FROM RS ORDER BY ID"_s);
    QVERIFY(cursor->next());
    // The other attachment deletes 1000 rows (4000–4999) and adds -1, each committed at once.
    // Afterwards the database holds 5000 - 1000 + 1 = 4001 rows.
    other.execute(u"DELETE FROM RS WHERE ID >= 4000"_s);
    other.execute(u"INSERT INTO RS VALUES (-1)"_s);
    QCOMPARE(c.query(conta).at(0, 0).toInt(), qint64(5000));
    // MIN stays at 0 because the committed -1 is outside the snapshot.
    QCOMPARE(c.query(u"SELECT MIN(ID) FROM RS"_s).at(0, 0).toInt(), qint64(0));
    c.endReadSnapshot();
    QCOMPARE(c.query(conta).at(0, 0).toInt(), qint64(4001)); // the short transactions again
    qint64 lidas = 1;
    // The cursor opened under the snapshot still yields all 5000 rows, including the 1000 deleted
    // meanwhile.
    while (cursor->next())
        ++lidas;
    QCOMPARE(lidas, qint64(5000));
}

// The shared transaction's commit ends the snapshot: the next read sees what
// it wrote, and what others committed before it.
void TstConnection::readSnapshotRenewedByOwnCommit()
{
    // The other attachment inserts 1 while the snapshot is held, so it stays unseen until the own
    // commit renews the snapshot, giving a count of 2. Ending the shared transaction with a
    // rollback also renews it, so the later insert of 3 appears and the count is 3.
    m_db->exec(u"CREATE TABLE RN (ID INTEGER)"_s);
    Connection &c = m_db->connection();
    Connection other;
    other.open(m_db->params());
    const QString conta = u"SELECT COUNT(*) FROM RN"_s;
    c.beginReadSnapshot();
    auto cleanup = qScopeGuard([&] { c.endReadSnapshot(); });
    QCOMPARE(c.query(conta).at(0, 0).toInt(), qint64(0));
    other.execute(u"INSERT INTO RN VALUES (1)"_s);
    QCOMPARE(c.query(conta).at(0, 0).toInt(), qint64(0));
    {
        Transaction t(c);
        c.execute(u"INSERT INTO RN VALUES (2)"_s);
        t.commit();
    }
    QCOMPARE(c.query(conta).at(0, 0).toInt(), qint64(2));
    other.execute(u"INSERT INTO RN VALUES (3)"_s);
    QCOMPARE(c.query(conta).at(0, 0).toInt(), qint64(2)); // a new snapshot, held again
    {
        Transaction t(c);
        t.rollback();
    }
    QCOMPARE(c.query(conta).at(0, 0).toInt(), qint64(3));
}

// Statements that write or lock are not held back by the read-only snapshot:
// they run and commit in short transactions of their own.
void TstConnection::readSnapshotLetsWritesThrough()
{
    // Plain inserts, an EXECUTE BLOCK that writes run through query or a cursor, SELECT WITH LOCK
    // and a generator call all take effect while the snapshot is held. The final count of 3 shows
    // rows 1, 2 and 3 were committed.
    m_db->exec(u"CREATE TABLE RW (ID INTEGER)"_s);
    m_db->exec(u"CREATE SEQUENCE RW_GEN"_s);
    Connection &c = m_db->connection();
    c.beginReadSnapshot();
    auto cleanup = qScopeGuard([&] { c.endReadSnapshot(); });
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM RW"_s).at(0, 0).toInt(), qint64(0));
    QCOMPARE(c.execute(u"INSERT INTO RW VALUES (1)"_s), qint64(1));
    QCOMPARE(c.query(u"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN INSERT INTO RW VALUES (2); N = ROW_COUNT; SUSPEND; END"_s)
                 .at(0, 0).toInt(), qint64(1));
    std::unique_ptr<Cursor> bloco = c.openCursor(
        u"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN INSERT INTO RW VALUES (3); N = 3; SUSPEND; END"_s);
    QVERIFY(bloco->next());
    // Releasing the cursor after one row closes it, and its insert is still kept.
    bloco.reset();
    QCOMPARE(c.query(u"SELECT ID FROM RW WHERE ID = 1 WITH LOCK"_s).recordCount(), 1);
    QCOMPARE(c.generatorValue(u"RW_GEN"_s), qint64(1));
    c.endReadSnapshot();
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM RW"_s).at(0, 0).toInt(), qint64(3));
}

// A separate connection is used here, so closing it does not close the connection shared with the
// other tests.
void TstConnection::closeRollsBackOpenTransaction()
{
    m_db->exec(u"CREATE TABLE CL (ID INTEGER)"_s);
    Connection c;
    c.open(m_db->params());
    c.startTransaction();
    c.execute(u"INSERT INTO CL VALUES (1)"_s);
    c.close();
    QVERIFY(!c.isOpen());
    QVERIFY(!c.inTransaction());
    QCOMPARE(m_db->query(u"SELECT COUNT(*) FROM CL"_s).at(0, 0).toInt(), qint64(0));
}

// The other attachment sees the row at once, so a statement outside any transaction commits on its
// own. The affected-row counts are 1 for the update and 0 for a delete that matches nothing.
void TstConnection::statementOutsideTransactionCommitsAlone()
{
    m_db->exec(u"CREATE TABLE AC (ID INTEGER)"_s);
    QCOMPARE(m_db->exec(u"INSERT INTO AC VALUES (1)"_s), qint64(1));
    QVERIFY(!m_db->connection().inTransaction());
    Connection other;
    other.open(m_db->params());
    QCOMPARE(other.query(u"SELECT COUNT(*) FROM AC"_s).at(0, 0).toInt(), qint64(1));
    QCOMPARE(m_db->exec(u"UPDATE AC SET ID = ID + 1"_s), qint64(1));
    QCOMPARE(m_db->exec(u"DELETE FROM AC WHERE ID = 99"_s), qint64(0));
}

void TstConnection::failedStatementOutsideTransactionLeavesNothing()
{
    m_db->exec(u"CREATE TABLE FS (ID INTEGER NOT NULL, CONSTRAINT PK_FS PRIMARY KEY (ID))"_s);
    m_db->exec(u"INSERT INTO FS VALUES (2)"_s);
    // The first row goes in, the second breaks the key: the statement's own
    // transaction must take the first row back with it.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->exec(u"INSERT INTO FS SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE"_s));
    // Only the row inserted before the failed statement, ID 2, remains.
    QCOMPARE(m_db->query(u"SELECT COUNT(*) FROM FS"_s).at(0, 0).toInt(), qint64(1));
    QVERIFY(!m_db->connection().inTransaction());
}

// Transaction misuse is refused by the layer with DbLayerError before the engine is involved. A
// second start is refused, and so are rollback and commit with no open transaction.
void TstConnection::secondTransactionRefused()
{
    Connection &c = m_db->connection();
    c.startTransaction();
    QVERIFY_THROWS_EXCEPTION(DbLayerError, c.startTransaction());
    c.rollback();
    QVERIFY_THROWS_EXCEPTION(DbLayerError, c.rollback());
    QVERIFY_THROWS_EXCEPTION(DbLayerError, c.commit());
}

// A step of 1 is used when none is given. A step of 0 reads the current value without advancing
// it, and a step of 10 from 2 gives 12.
void TstConnection::generatorValues()
{
    m_db->exec(u"CREATE SEQUENCE GEN_TESTE"_s);
    Connection &c = m_db->connection();
    QCOMPARE(c.generatorValue(u"GEN_TESTE"_s), qint64(1));
    QCOMPARE(c.generatorValue(u"GEN_TESTE"_s), qint64(2));
    QCOMPARE(c.generatorValue(u"GEN_TESTE"_s, 0), qint64(2));
    QCOMPARE(c.generatorValue(u"GEN_TESTE"_s, 10), qint64(12));
    // A value taken inside a transaction that is rolled back is not given back.
    c.startTransaction();
    QCOMPARE(c.generatorValue(u"GEN_TESTE"_s), qint64(13));
    c.rollback();
    // 13 was consumed inside the rolled-back transaction, so the next value is 14.
    QCOMPARE(c.generatorValue(u"GEN_TESTE"_s), qint64(14));
}

// The layer checks the number of values against the placeholders: one placeholder with no values,
// or none with one value, raises DbLayerError.
void TstConnection::wrongParameterCount()
{
    QVERIFY_THROWS_EXCEPTION(DbLayerError, m_db->query(u"SELECT 1 FROM RDB$DATABASE WHERE 1 = ?"_s));
    QVERIFY_THROWS_EXCEPTION(DbLayerError, m_db->query(u"SELECT 1 FROM RDB$DATABASE"_s, {Value(1)}));
}

void TstConnection::clientLibrary()
{
    ConnectionParams p = m_db->params();
    // A Windows library name from a shared configuration file: the platform's default is used.
    p.clientLibrary = u"gds32.DLL"_s;
    Connection c;
    c.open(p);
    QCOMPARE(c.query(u"SELECT 1 FROM RDB$DATABASE"_s).at(0, 0).toInt(), qint64(1));
    c.close();

    p.clientLibrary = u"libfbclient.so.2"_s;
    c.open(p);
    QCOMPARE(c.query(u"SELECT 2 FROM RDB$DATABASE"_s).at(0, 0).toInt(), qint64(2));
    c.close();

    // A path to a missing file raises DbLayerError and leaves the connection closed.
    p.clientLibrary = m_db->folder() + u"/nao-existe.so"_s;
    QVERIFY_THROWS_EXCEPTION(DbLayerError, c.open(p));
    QVERIFY(!c.isOpen());
}

void TstConnection::closedConnectionRaises()
{
    Connection c;
    QVERIFY(!c.isOpen());
    QVERIFY_THROWS_EXCEPTION(DbLayerError, c.query(u"SELECT 1 FROM RDB$DATABASE"_s));
    QVERIFY_THROWS_EXCEPTION(DbLayerError, c.execute(u"DELETE FROM X"_s));
    QVERIFY_THROWS_EXCEPTION(DbLayerError, c.startTransaction());
    // Closing a connection that was never opened must not raise.
    c.close(); // harmless
}

// A transaction with a lock timeout gives up on a row another one holds,
// with an error of its own kind, instead of waiting for good.
void TstConnection::lockTimeoutEndsAWait()
{
    // This test uses its own database with the default schema, because it needs the CADCLI table
    // that the shared empty database lacks.
    TempDatabase db;
    db.exec(u"INSERT INTO CADCLI (MEXER, EMPRESA) VALUES (2014, 1)"_s);
    Connection outra;
    outra.open(db.params());
    outra.startTransaction();
    outra.execute(u"UPDATE CADCLI SET CLNT1 = 'A'"_s);
    Connection &c = db.connection();
    // The argument is the lock timeout. Any of the three conflict kinds is accepted, because the
    // engine may report the end of the wait as any of them.
    c.startTransaction(1);
    QElapsedTimer t;
    t.start();
    try {
        c.execute(u"UPDATE CADCLI SET CLNT1 = 'B'"_s);
        QFAIL("updated a row another transaction holds");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.kind() == DbErrorKind::LockTimeout || e.kind() == DbErrorKind::Deadlock
                     || e.kind() == DbErrorKind::UpdateConflict,
                 qPrintable(QString::number(e.gdsCode()) + u' ' + e.message()));
    }
    // The 20 s bound only rules out waiting indefinitely. Both transactions are rolled back
    // afterwards so the database can be dropped.
    QVERIFY(t.elapsed() < 20000);
    c.rollback();
    outra.rollback();
}

// A server that accepts the connection and never answers: an error after the
// connect timeout, not minutes of silence.
void TstConnection::silentServerTimesOut()
{
    // A listening socket nobody reads: the kernel completes the handshake and
    // the client's first packet goes unanswered.
    const int mudo = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(mudo >= 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero from value-initialisation, so the kernel picks a free port, and
    // getsockname reads it back.
    QVERIFY(::bind(mudo, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) == 0);
    QVERIFY(::listen(mudo, 4) == 0);
    socklen_t tamanho = sizeof endereco;
    QVERIFY(::getsockname(mudo, reinterpret_cast<sockaddr *>(&endereco), &tamanho) == 0);
    const auto fecha = qScopeGuard([mudo] { ::close(mudo); });
    ConnectionParams p;
    // The database string takes the host/port:path form, pointing the client at the mute socket.
    // connectTimeout is 2.
    p.database = u"127.0.0.1/"_s + QString::number(ntohs(endereco.sin_port)) + u":/nada/X.FDB"_s;
    p.connectTimeout = 2;
    Connection c;
    QElapsedTimer t;
    t.start();
    QVERIFY_THROWS_EXCEPTION(vedev::Error, c.open(p));
    // The open only has to fail with some vedev::Error, but it must fail well within 15 s.
    QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
}

QTEST_GUILESS_MAIN(TstConnection)
#include "tst_connection.moc"
