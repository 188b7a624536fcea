// Splitting and running .sql scripts; the database built from the schema.
#include "db/Connection.h"
#include "base/Errors.h"
#include "db/SqlScript.h"
#include "tests/support/TempDatabase.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vedev::db;
using vedev::DatabaseError;
using vedev::DbErrorKind;
using vedev::test::TempDatabase;

// Each private slot runs as one QtTest test function. split_data only supplies rows to split, and
// every other slot builds its own TempDatabase, so no state carries over from one test to the
// next.
class TstSqlScript : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void runsProcedureAndTriggerWithSetTerm();
    void failingStatementNamesItself();
    void insideTransactionCallerDecides();
    void schemaDatabase();
};

// Each row pairs a script with the exact list that splitSqlScript must return. Terminators and the
// blanks at each statement's edges are dropped, and quotes, comments and SET TERM decide whether a
// semicolon ends a statement.
void TstSqlScript::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");

    // The blank before the first semicolon is trimmed away, and the blanks after the last
    // terminator produce no empty third statement.
    QTest::newRow("plain") << u"CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1) ;  "_s
                           << QStringList {u"CREATE TABLE A (X INTEGER)"_s, u"INSERT INTO A VALUES (1)"_s};
    QTest::newRow("last without terminator") << u"SELECT 1 FROM RDB$DATABASE;SELECT 2 FROM RDB$DATABASE"_s
                                             << QStringList {u"SELECT 1 FROM RDB$DATABASE"_s, u"SELECT 2 FROM RDB$DATABASE"_s};
    QTest::newRow("semicolon in string") << u"INSERT INTO A VALUES ('a;b');"_s
                                         << QStringList {u"INSERT INTO A VALUES ('a;b')"_s};
    // The doubled quote in 'it''s' does not close the literal, so the semicolon after it stays
    // inside the text. The split happens only after the closing parenthesis, and X then stands
    // alone.
    QTest::newRow("doubled quote") << u"INSERT INTO A VALUES ('it''s; here');X;"_s
                                   << QStringList {u"INSERT INTO A VALUES ('it''s; here')"_s, u"X"_s};
    QTest::newRow("quoted name") << u"SELECT \"a;b\" FROM T;"_s << QStringList {u"SELECT \"a;b\" FROM T"_s};
    // Each comment becomes a single blank, and the line break after it is kept. So "SELECT 1 --
    // tail;\n" leaves two blanks before the newline, and the leading comment line disappears when
    // the edges are trimmed.
    QTest::newRow("line comment") << u"-- a; comment\nSELECT 1 -- tail;\nFROM T;"_s
                                  << QStringList {u"SELECT 1  \nFROM T"_s};
    QTest::newRow("block comment") << u"/* one; two\n three */ SELECT /* ; */ 1 FROM T;"_s
                                   << QStringList {u"SELECT   1 FROM T"_s};
    QTest::newRow("comment marks inside a string") << u"INSERT INTO A VALUES ('-- /* x');"_s
                                                   << QStringList {u"INSERT INTO A VALUES ('-- /* x')"_s};
    // Comments and bare terminators with nothing between them yield an empty list, not empty
    // strings.
    QTest::newRow("only comments") << u"-- nothing\n/* here */\n;;"_s << QStringList {};
    // After "SET TERM ^ ;", only ^ ends a statement, so the semicolons in the procedure body stay
    // inside it. "SET TERM ; ^" is itself ended by the current ^ and brings back ;. Neither SET
    // TERM line is returned.
    QTest::newRow("set term") << u"SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN X = 1; Y = 2; END^\nSET TERM ; ^\nSELECT 1 FROM T;"_s
                              << QStringList {u"CREATE PROCEDURE P AS BEGIN X = 1; Y = 2; END"_s, u"SELECT 1 FROM T"_s};
    // The keyword is matched in any case, and the terminator may be longer than one character, so
    // "A; B" ends only at "!!".
    QTest::newRow("set term lower case, two chars") << u"set term !! ;\nA; B!!\nset term ; !!\nC;"_s
                                                    << QStringList {u"A; B"_s, u"C"_s};
    QTest::newRow("accents kept") << u"INSERT INTO A VALUES ('PREGÃO €');"_s
                                  << QStringList {u"INSERT INTO A VALUES ('PREGÃO €')"_s};
}

// The whole list is compared, so the count, the order and the exact blanks of each statement all
// count.
void TstSqlScript::split()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(splitSqlScript(script), statements);
}

void TstSqlScript::runsProcedureAndTriggerWithSetTerm()
{
    TempDatabase db(TempDatabase::Schema::Empty);
    // The test passes only if runScript gets through the SET lines and COMMIT WORK and sends the
    // trigger and procedure bodies whole, with their inner semicolons.
    db.runScript(uR"(
SET SQL DIALECT 3;
SET NAMES WIN1252;
/* a table, its generator and a trigger that uses both */
CREATE TABLE NOTA (ID INTEGER NOT NULL, TEXTO VARCHAR(40), CONSTRAINT PK_NOTA PRIMARY KEY (ID));
CREATE SEQUENCE GEN_NOTA;
SET GENERATOR GEN_NOTA TO 10; -- a statement of the engine, not an isql setting
SET TERM ^ ;
CREATE TRIGGER NOTA_BI FOR NOTA ACTIVE BEFORE INSERT AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_NOTA, 1); -- numbered here; not by the caller
  NEW.TEXTO = UPPER(NEW.TEXTO);
END^
CREATE PROCEDURE CONTA RETURNS (N INTEGER) AS
BEGIN
  SELECT COUNT(*) FROM NOTA INTO :N;
  SUSPEND;
END^
SET TERM ; ^
COMMIT WORK;
INSERT INTO NOTA (TEXTO) VALUES ('ação; primeira');
INSERT INTO NOTA (TEXTO) VALUES ('it''s');
)"_s);
    const RecordSet rs = db.query(u"SELECT ID, TEXTO FROM NOTA ORDER BY ID"_s);
    QCOMPARE(rs.recordCount(), 2);
    // The generator was set to 10, and the trigger's GEN_ID adds 1 on the first insert, so the
    // first ID is 11.
    QCOMPARE(rs.at(0, 0).toInt(), qint64(11));
    // The quoted semicolon did not split the insert, and the trigger upper-cased the accented text
    // on its way in.
    QCOMPARE(rs.at(0, 1).toString(), u"AÇÃO; PRIMEIRA"_s);
    QCOMPARE(rs.at(1, 1).toString(), u"IT'S"_s);
    // Selecting from the procedure runs it once, and SUSPEND returns the count of the two inserted
    // rows.
    QCOMPARE(db.query(u"SELECT N FROM CONTA"_s).at(0, 0).toInt(), qint64(2));
}

void TstSqlScript::failingStatementNamesItself()
{
    TempDatabase db(TempDatabase::Schema::Empty);
    try {
        // The third statement names a missing table, so the script stops there and the fourth
        // never runs.
        db.runScript(u"CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);\nINSERT INTO NAO_EXISTE VALUES (2);\nINSERT INTO A VALUES (3);"_s);
        QFAIL("no error");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.gdsCode(), qint64(335544569));
        QCOMPARE(e.kind(), DbErrorKind::TableUnknown);
        // The message ends with a line holding the failing statement, without its terminator, so a
        // caller can tell which of several statements failed.
        QVERIFY2(e.message().endsWith(u"\nINSERT INTO NAO_EXISTE VALUES (2)"_s), qPrintable(e.message()));
    }
    // Outside a transaction each statement stood alone: the first insert
    // stays, the one after the failure never ran.
    const RecordSet rs = db.query(u"SELECT X FROM A"_s);
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.at(0, 0).toInt(), qint64(1));
}

void TstSqlScript::insideTransactionCallerDecides()
{
    TempDatabase db(TempDatabase::Schema::Empty);
    // The table is created through a separate exec before the transaction starts, so the rollback
    // cannot remove it.
    db.exec(u"CREATE TABLE A (X INTEGER)"_s);
    Connection &c = db.connection();
    c.startTransaction();
    // A transaction is already open, so the script's statements run inside it. The COMMIT line
    // makes row 1 permanent, and row 2 is left pending in the transaction that is still open.
    db.runScript(u"INSERT INTO A VALUES (1);COMMIT;INSERT INTO A VALUES (2);"_s);
    QVERIFY(c.inTransaction());
    c.rollback(); // takes back only what came after the COMMIT line
    const RecordSet rs = db.query(u"SELECT X FROM A"_s);
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.at(0, 0).toInt(), qint64(1));
}

void TstSqlScript::schemaDatabase()
{
    // Every CREATE TABLE of the embedded schema scripts becomes a table, and
    // the module's user can read each of them.
    QStringList expected;
    QDir dir(u":/schema"_s);
    const QStringList files = dir.entryList({u"*.sql"_s}, QDir::Files, QDir::Name);
    // The pattern is anchored at the start of each split statement, which works because splitting
    // already removed leading comments and blanks. It captures a double-quoted name or the next
    // run of non-blanks, so "create table nota (" gives "nota", which becomes NOTA.
    const QRegularExpression createTable(u"^CREATE\\s+TABLE\\s+(\"[^\"]+\"|\\S+)"_s, QRegularExpression::CaseInsensitiveOption);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        for (const QString &stmt : splitSqlScript(QString::fromUtf8(f.readAll()))) {
            const auto m = createTable.match(stmt);
            if (m.hasMatch())
                expected.append(m.captured(1).remove(u'"').toUpper());
        }
    }
    TempDatabase db; // the full schema
    // A system flag of zero or null excludes the engine's own tables, and a null RDB$VIEW_BLR
    // excludes views. TRIM removes the padding from the fixed-width name column.
    const RecordSet rs = db.query(u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"_s);
    QStringList tables;
    for (int i = 0; i < rs.recordCount(); ++i)
        tables.append(rs.at(i, 0).toString());
    // Both lists are sorted, so neither the order of the files nor the catalogue order affects the
    // comparison.
    tables.sort();
    expected.sort();
    QCOMPARE(tables, expected);
    // The name is quoted so each table is read by its exact stored name. The test passes only if
    // every SELECT succeeds.
    for (const QString &t : std::as_const(tables))
        db.query(u"SELECT COUNT(*) FROM \""_s + t + u"\""_s);

    // The file's default character set is WIN1252.
    QCOMPARE(db.query(u"SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"_s).at(0, 0).toString(), u"WIN1252"_s);
}

// Generates a main that runs every slot without a GUI application. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstSqlScript)
#include "tst_sqlscript.moc"
