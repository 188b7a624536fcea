// The statement log: blocks written and read back, literals, replay with
// isql-fb, and files that cannot be written or read.
#include "db/StatementLog.h"
#include "base/Errors.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using vedev::FileError;
using namespace vedev::db;
using vedev::test::TempDatabase;

// Value and StatementRecord must be registered as metatypes so that QTest::addColumn and QFETCH
// can carry them in data rows.
Q_DECLARE_METATYPE(vedev::db::Value)
Q_DECLARE_METATYPE(vedev::db::StatementRecord)

namespace {

// Every record gets the same start time, with 7 milliseconds, and the same figures. This lets
// blockLayout expect fixed header text and lets roundTrip check the time to the millisecond.
StatementRecord record(const QString &sql, const QList<Value> &params = {}, const QString &error = {})
{
    StatementRecord r;
    r.sql = sql;
    r.params = params;
    r.started = QDateTime(QDate(2014, 2, 28), QTime(23, 59, 58, 7));
    r.executeUs = 1234;
    r.fetchUs = 56789;
    r.rows = 42;
    r.error = error;
    return r;
}

// A file that cannot be opened yields an empty array, so a missing log shows up as a failed
// content check rather than an exception.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing QVERIFY returns only from this helper, but the failure is still recorded against the
// running test.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TstStatementLog : public QObject {
    Q_OBJECT
private slots:
    void literals_data();
    void literals();
    void blockLayout();
    void roundTrip_data();
    void roundTrip();
    void connectionRunReadsBack();
    void replaysWithIsql();
    void unwritablePath();
    void restartsEmpty();
    void notALog_data();
    void notALog();
};

void TstStatementLog::literals_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("literal");

    QTest::newRow("null") << Value() << u"NULL"_s;
    QTest::newRow("integer") << Value(qint64(-2014)) << u"-2014"_s;
    // Units -150 at scale 2 give -1.50, and the trailing zero is kept because the scale sets the
    // number of fraction digits.
    QTest::newRow("decimal keeps its scale") << Value(Decimal{-150, 2}) << u"-1.50"_s;
    // A double is always written with an exponent, so 0.1 becomes 1e-01 instead of a plain
    // decimal.
    QTest::newRow("double has an exponent") << Value(0.1) << u"1e-01"_s;
    QTest::newRow("date") << Value(QDate(2014, 2, 28)) << u"DATE '2014-02-28'"_s;
    QTest::newRow("timestamp") << Value(QDateTime(QDate(2017, 10, 15), QTime(0, 30, 5, 123), Qt::UTC))
                               << u"TIMESTAMP '2017-10-15 00:30:05.123'"_s;
    QTest::newRow("text") << Value(u"PREGÃO"_s) << u"'PREGÃO'"_s;
    QTest::newRow("quote doubled") << Value(u"D'ÁGUA"_s) << u"'D''ÁGUA'"_s;
    // A null QString still gives an empty quoted literal; only a default Value() is written as
    // NULL.
    QTest::newRow("empty text") << Value(QString()) << u"''"_s;
    // CR and LF become ASCII_CHAR calls joined with ||, so the literal stays on one line. Each run
    // of text between breaks is quoted separately.
    QTest::newRow("line break") << Value(u"A\r\nB"_s) << u"'A' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'B'"_s;
}

void TstStatementLog::literals()
{
    QFETCH(Value, value);
    QFETCH(QString, literal);
    QCOMPARE(sqlLiteral(value), literal);
}

// Each block has a numbered header with the start time, then an optional parameter line, the SQL,
// a terminator line, a figures line, one error line per line of error text, and a blank line.
void TstStatementLog::blockLayout()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"log.sql"_s);
    {
        StatementLog log(path);
        log.append(record(u"SELECT MEXER\nFROM CADCLI"_s));
        // Parameters are written as literals separated by " | ", and the two-line error becomes
        // two "-- erro:" lines.
        log.append(record(u"UPDATE X SET A = ? WHERE B = ?"_s, {Value(1), Value(u"é"_s)}, u"linha 1\nlinha 2"_s));
        // Only this statement contains a semicolon, and only its block is wrapped in SET TERM ^
        // with ^ as the terminator, so a replaying tool does not cut the block at EXIT;.
        log.append(record(u"EXECUTE BLOCK AS BEGIN EXIT; END"_s));
    }
    const QString text = QString::fromUtf8(readAll(path));
    const QString expected =
        u"-- instrução 1  2014-02-28T23:59:58.007\n"
        "SELECT MEXER\nFROM CADCLI\n;\n"
        "-- execução_us: 1234  leitura_us: 56789  linhas: 42\n\n"
        "-- instrução 2  2014-02-28T23:59:58.007\n"
        "-- parâmetros: 1 | 'é'\n"
        "UPDATE X SET A = ? WHERE B = ?\n;\n"
        "-- execução_us: 1234  leitura_us: 56789  linhas: 42\n"
        "-- erro: linha 1\n-- erro: linha 2\n\n"
        "-- instrução 3  2014-02-28T23:59:58.007\n"
        "SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN EXIT; END\n^\nSET TERM ; ^\n"
        "-- execução_us: 1234  leitura_us: 56789  linhas: 42\n\n"_s;
    // endsWith is used because a header precedes the blocks. The block numbers show that counting
    // starts at 1.
    QVERIFY2(text.endsWith(expected), qPrintable(text));
    QVERIFY(text.startsWith(u"-- "_s)); // a header comment before the first block
}

// Each record must come back from readStatementLog field by field, even when its text imitates the
// log's own syntax.
void TstStatementLog::roundTrip_data()
{
    QTest::addColumn<StatementRecord>("r");

    QTest::newRow("plain") << record(u"SELECT MEXER FROM CADCLI"_s);
    // The CR LF pairs and the final line break must survive exactly.
    QTest::newRow("CRLF lines kept") << record(u"SELECT A\r\nFROM B\r\nWHERE C = 1\r\n"_s);
    // The statement ends in a line comment, so a terminator written on the same line would be
    // swallowed by the comment.
    QTest::newRow("ends in a comment") << record(u"SELECT 1 FROM RDB$DATABASE -- fim"_s);
    QTest::newRow("semicolons") << record(u"EXECUTE BLOCK AS\nDECLARE I INTEGER;\nBEGIN\n  I = 1;\nEND"_s);
    // The text holds both terminators the log uses, one of them alone on the last line, and must
    // still come back unchanged.
    QTest::newRow("semicolons and carets") << record(u"SELECT '^;^^' FROM RDB$DATABASE\n^"_s);
    QTest::newRow("empty text") << record(QString());
    // These lines sit inside the SQL, so the reader must not take them for a block header or a
    // figures line.
    QTest::newRow("line that looks like a header")
        << record(u"SELECT 1\n-- instrução 9  x\n-- execução_us: 1  leitura_us: 1  linhas: 1\nFROM RDB$DATABASE"_s);
    // There is one parameter of each Value kind, including a value near the int64 limit and text
    // that holds a quote, a pipe and ||.
    QTest::newRow("every parameter type")
        << record(u"INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                  {Value(), Value(qint64(-9223372036854775807LL)), Value(Decimal{123456789, 2}), Value(0.1),
                   Value(QDate(2016, 2, 29)), Value(QDateTime(QDate(2014, 1, 1), QTime(13, 45, 7, 120), Qt::UTC)),
                   Value(u"Ação € 'x' | y || z"_s)});
    // These parameter texts imitate the " | " separator, NULL, a stray quote and an ASCII_CHAR
    // call, and one holds a line break.
    QTest::newRow("texts that look like separators")
        << record(u"SELECT ? FROM RDB$DATABASE"_s, {Value(u" | NULL | '"_s), Value(u"\n\t"_s), Value(u"ASCII_CHAR(1)"_s)});
    // The error text includes an empty line, which must still come back as part of the error.
    QTest::newRow("failed, error of several lines")
        << record(u"SELECT X FROM Y"_s, {}, u"Dynamic SQL Error\nSQL error code = -204\n\nTable unknown\nY"_s);
}

void TstStatementLog::roundTrip()
{
    QFETCH(StatementRecord, r);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"log.sql"_s);
    // The second record has different figures, so a reader that took too much or too little of the
    // first block would misread this one.
    StatementRecord after = record(u"SELECT 2 FROM RDB$DATABASE"_s, {Value(2)});
    after.rows = 1;
    after.executeUs = 7;
    after.fetchUs = 0;
    {
        StatementLog log(path);
        log.append(r);
        log.append(after); // the block after it must start where it should
    }
    const QList<StatementRecord> back = readStatementLog(path);
    QCOMPARE(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const StatementRecord &want = i == 0 ? r : after;
        const StatementRecord &got = back[i];
        QCOMPARE(got.sql, want.sql);
        QCOMPARE(got.params.size(), want.params.size());
        for (qsizetype k = 0; k < want.params.size(); ++k) {
            // The variant index is compared as well, because Value equality alone treats qint64(5)
            // and 5.0 as equal (see tst_value). This check makes sure the kind itself is kept.
            QCOMPARE(got.params[k].variant().index(), want.params[k].variant().index());
            QCOMPARE(got.params[k], want.params[k]);
        }
        QCOMPARE(got.started, want.started);
        QCOMPARE(got.executeUs, want.executeUs);
        QCOMPARE(got.fetchUs, want.fetchUs);
        QCOMPARE(got.rows, want.rows);
        QCOMPARE(got.error, want.error);
    }
}

void TstStatementLog::connectionRunReadsBack()
{
    TempDatabase db(TempDatabase::Schema::Empty);
    Connection &c = db.connection();
    const QString path = db.folder() + u"/registro.sql"_s;
    // From here on, each statement the connection runs is recorded in the file at path.
    c.setStatementObserver(statementLogObserver(path));
    c.execute(u"CREATE TABLE R (ID INTEGER, NOME VARCHAR(20))"_s);
    c.execute(u"INSERT INTO R VALUES (?, ?)"_s, {Value(1), Value(u"AÇÃO"_s)});
    c.execute(u"INSERT INTO R VALUES (?, ?)"_s, {Value(2), Value()});
    QCOMPARE(c.query(u"SELECT ID, NOME FROM R ORDER BY ID"_s).recordCount(), 2);
    // The failing query is recorded too, together with its error text.
    QVERIFY_THROWS_EXCEPTION(vedev::DatabaseError, c.query(u"SELECT NADA FROM R"_s));
    // Statements of the shared transaction are marked: a replay commits after the others only.
    c.startTransaction();
    c.execute(u"INSERT INTO R VALUES (3, 'C')"_s);
    {
        // The cursor is read to the end and destroyed inside this scope, before the commit.
        auto cursor = c.openCursor(u"SELECT ID FROM R"_s);
        while (cursor->next()) {
        }
    }
    c.commit();
    c.execute(u"DELETE FROM R WHERE ID = 3"_s);
    c.setStatementObserver({}); // closes the log

    const QList<StatementRecord> back = readStatementLog(path);
    // There are eight records: create, two inserts, select, failing select, the insert in the
    // transaction, the cursor select and the delete. Only indices 5 and 6 ran inside the
    // transaction.
    QCOMPARE(back.size(), 8);
    for (int i = 0; i < back.size(); ++i)
        QCOMPARE(back[i].inTransaction, i == 5 || i == 6);
    // The cursor's record counts the three rows it fetched, with IDs 1, 2 and 3.
    QCOMPARE(back[6].rows, qint64(3));
    QCOMPARE(back[1].params, (QList<Value>{Value(1), Value(u"AÇÃO"_s)}));
    // For an insert, rows holds the single affected row.
    QCOMPARE(back[1].rows, qint64(1));
    QCOMPARE(back[2].params, (QList<Value>{Value(2), Value()}));
    QCOMPARE(back[3].sql, u"SELECT ID, NOME FROM R ORDER BY ID"_s);
    QCOMPARE(back[3].rows, qint64(2));
    QVERIFY(back[3].error.isEmpty());
    // The engine's multi-line error is kept with its line breaks.
    QVERIFY2(back[4].error.contains(u"Column unknown\nNADA"_s), qPrintable(back[4].error));
    // The source literal is UTF-8, so this finds the text only if the file was written as UTF-8.
    QVERIFY(readAll(path).contains("'AÇÃO'")); // UTF-8
}

// The log of one session, replayed by isql-fb on a fresh database, builds the same rows.
void TstStatementLog::replaysWithIsql()
{
    // The test is skipped when isql-fb cannot be found on the executable search path.
    const QString isql = QStandardPaths::findExecutable(u"isql-fb"_s);
    if (isql.isEmpty())
        QSKIP("isql-fb not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"registro.sql"_s);
    {
        TempDatabase db(TempDatabase::Schema::Empty);
        Connection &c = db.connection();
        c.setStatementObserver(statementLogObserver(path));
        c.execute(u"CREATE TABLE R (ID INTEGER, NOME VARCHAR(20))"_s);
        c.execute(u"INSERT INTO R VALUES (1, 'PREGÃO')"_s);
        QVERIFY_THROWS_EXCEPTION(vedev::DatabaseError, c.execute(u"INSERT INTO NAO_EXISTE VALUES (1)"_s));
        // This block contains semicolons, so it replays only because of the SET TERM wrapping that
        // the log writes around it.
        c.execute(u"EXECUTE BLOCK AS\nDECLARE I INTEGER = 2;\nBEGIN\n  WHILE (I <= 3) DO\n  BEGIN\n"
                  "    INSERT INTO R VALUES (:I, 'DIÁRIA ' || :I);\n    I = I + 1;\n  END\nEND"_s);
        c.query(u"SELECT COUNT(*) FROM R"_s);
        // Clearing the observer closes the log before the database goes out of scope, so isql
        // reads a finished file.
        c.setStatementObserver({});
    }

    TempDatabase target(TempDatabase::Schema::Empty);
    const vedev::db::ConnectionParams params = target.params();
    target.connection().close(); // one embedded process at a time
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -q suppresses the startup prompt, -ch UTF8 matches the connection character set to the UTF-8
    // log, and -i reads the statements from the file.
    p.start(isql, {u"-q"_s, u"-user"_s, params.user, u"-password"_s, params.password, u"-ch"_s, u"UTF8"_s,
                   u"-i"_s, path, params.database});
    // The test waits at most 60 seconds for isql to finish.
    QVERIFY(p.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(p.readAll());
    QVERIFY2(output.contains(u"NAO_EXISTE"_s), qPrintable(output)); // the failed statement fails again, alone

    target.connection().open(params);
    const RecordSet rs = target.query(u"SELECT ID, NOME FROM R ORDER BY ID"_s);
    QStringList rows;
    for (int i = 0; i < rs.recordCount(); ++i)
        rows << rs.at(i, 0).toString() + u'|' + rs.at(i, 1).toString();
    // The plain insert and the loop for I = 2 and 3 rebuilt their rows. The failed insert added
    // nothing.
    QCOMPARE(rows, (QStringList{u"1|PREGÃO"_s, u"2|DIÁRIA 2"_s, u"3|DIÁRIA 3"_s}));
}

void TstStatementLog::unwritablePath()
{
    QTemporaryDir dir;
    // The folders in this path do not exist, so the log file cannot be created.
    const QString path = dir.filePath(u"nao/existe/registro.sql"_s);
    try {
        StatementLog log(path);
        QFAIL("opened a file in a missing folder");
    } catch (const FileError &e) {
        QVERIFY2(e.message().startsWith(u"Não foi possível criar o registro de instruções SQL "_s + path + u": "_s),
                 qPrintable(e.message()));
        // The prefix is 54 characters, so requiring more than the path plus 60 means at least 7
        // characters of cause follow it.
        QVERIFY(e.message().size() > path.size() + 60); // the cause follows
    }
    // Creating the observer already fails, rather than failing at the first statement.
    QVERIFY_THROWS_EXCEPTION(FileError, statementLogObserver(path));
    try {
        readStatementLog(path);
        QFAIL("read a missing file");
    } catch (const FileError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }

    // A write that fails: a full device.
    if (!QFileInfo::exists(u"/dev/full"_s))
        QSKIP("no /dev/full");
    // /dev/full opens but refuses writes. Construction alone throws, so the constructor itself
    // writes to the file and checks that write.
    QVERIFY_THROWS_EXCEPTION(FileError, StatementLog(u"/dev/full"_s));
}

void TstStatementLog::restartsEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"log.sql"_s);
    {
        StatementLog log(path);
        log.append(record(u"SELECT 1 FROM RDB$DATABASE"_s));
        log.append(record(u"SELECT 2 FROM RDB$DATABASE"_s));
    }
    {
        // Opening the same path again starts the file over, so earlier blocks are gone and
        // numbering restarts at 1.
        StatementLog log(path); // a new start
        log.append(record(u"SELECT 3 FROM RDB$DATABASE"_s));
    }
    const QList<StatementRecord> back = readStatementLog(path);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].sql, u"SELECT 3 FROM RDB$DATABASE"_s);
    QVERIFY(readAll(path).contains("-- instrução 1  "));
}

void TstStatementLog::notALog_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");

    // Both lines are well formed. Each case builds on them so the content goes wrong at exactly
    // one place.
    const QByteArray head = "-- instru\xc3\xa7\xc3\xa3o 1  2014-02-28T23:59:58.007\n";
    const QByteArray figures = "-- execu\xc3\xa7\xc3\xa3o_us: 1  leitura_us: 2  linhas: 3\n";
    // Text before any block header is rejected at the first line.
    QTest::newRow("text outside a block") << QByteArray("SELECT 1 FROM RDB$DATABASE;\n") << 1;
    QTest::newRow("no terminator") << QByteArray(head + "SELECT 1\n") << 3;
    QTest::newRow("no figures") << QByteArray(head + "SELECT 1\n;\n\n") << 4;
    QTest::newRow("SET TERM not closed") << QByteArray(head + "SET TERM ^ ;\nA;\n^\n" + figures) << 5;
    QTest::newRow("bad parameter") << QByteArray(head + "-- par\xc3\xa2metros: 1 | 'x\n?\n;\n" + figures) << 2;
    QTest::newRow("bad figures") << QByteArray(head + "SELECT 1\n;\n-- execu\xc3\xa7\xc3\xa3o_us: x\n") << 4;
}

// The message names both the path and the 1-based line where reading stopped.
void TstStatementLog::notALog()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"log.sql"_s);
    write(path, content);
    try {
        readStatementLog(path);
        QFAIL("read a file that is not a statement log");
    } catch (const FileError &e) {
        QVERIFY2(e.message().startsWith(u"Registro de instruções SQL inválido: "_s + path + u", linha "_s
                                        + QString::number(line) + u": "_s),
                 qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TstStatementLog)
#include "tst_statementlog.moc"
