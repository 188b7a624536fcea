// Fetch speed of Connection::query into a record set, beside isql-fb reading
// the same rows to /dev/null, on the same database file in the same run.
//
//   bench_fetch [rows]      (default 1000000)
//
// Prints figures only; never fails on time.
#include "db/Connection.h"
#include "base/Errors.h"
#include "db/RecordSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vedev::db;

namespace {

long maxRssKb(int who)
{
    rusage u {};
    getrusage(who, &u);
    return u.ru_maxrss; // kilobytes on Linux
}

void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString perSecond(qint64 rows, qint64 nsecs)
{
    return QString::number(double(rows) * 1e9 / double(qMax<qint64>(1, nsecs)), 'f', 0);
}

const QString kSelect = u"SELECT ID, VALOR, NOME, DATA FROM BENCH"_s;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Row count from the first argument. Text that is not a number gives 0 through toLongLong, and
    // the run then goes on with an empty table.
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") && ::geteuid() == 0) {
        // Keep root's lock files out of /tmp/firebird, which a server may own.
        static QTemporaryDir lockDir;
        // The folder is static, so it lives until the program exits, and the isql-fb children
        // started later inherit the same FIREBIRD_LOCK.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir.path()));
    }

    // Both the database file and the isql-fb script are created here and are removed when dir goes
    // out of scope at the end of main.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_fetch: sem pasta temporária\n");
        return 2;
    }
    ConnectionParams params;
    // Only the database path is set. User and password keep the ConnectionParams defaults, and the
    // isql-fb command line reuses them.
    params.database = dir.filePath(u"BENCH.FDB"_s);

    try {
        // This first timing covers creating the database and the table and inserting every row.
        QElapsedTimer t;
        t.start();
        Connection::createDatabase(params, 8192, false);
        Connection c;
        c.open(params);
        c.execute(u"CREATE TABLE BENCH (ID INTEGER NOT NULL, VALOR NUMERIC(15,2), NOME VARCHAR(60), DATA DATE, "
                  "CONSTRAINT PK_BENCH PRIMARY KEY (ID))"_s);
        // All rows are generated on the server by one EXECUTE BLOCK whose only parameter is the
        // row count. For I = 2, VALOR is 2 * 1.37 - 50000 = -49997.26 and DATA is 2010-01-03. The
        // date repeats every 3650 rows.
        c.execute(u"EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN "
                  "WHILE (I < N) DO BEGIN "
                  "INSERT INTO BENCH VALUES (:I, :I * 1.37 - 50000, 'Fornecedor de material de consumo nº ' || :I || ' – ação', "
                  "DATEADD(MOD(:I, 3650) DAY TO DATE '2010-01-01')); "
                  "I = I + 1; END END"_s,
                  {Value(rows)});
        print(u"tabela BENCH: %1 linhas (INTEGER, NUMERIC(15,2), VARCHAR(60), DATE) em %2 ms"_s
                  .arg(rows).arg(t.elapsed()));

        const long rssBefore = maxRssKb(RUSAGE_SELF);
        // Starts at the largest qint64, so the first run always replaces it.
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 1; run <= 3; ++run) {
            t.restart();
            // The timed span is the query plus the fetch of every row into memory. rs is destroyed
            // at the end of each iteration, so only one RecordSet is alive during each fetch.
            RecordSet rs = c.query(kSelect);
            // Read right after query returns, so the checks and printing below are not timed.
            const qint64 ns = t.nsecsElapsed();
            best = qMin(best, ns);
            // A short or long fetch is only reported. The loop goes on and the figures are still
            // printed.
            if (rs.recordCount() != rows)
                print(u"AVISO: %1 linhas lidas, %2 esperadas"_s.arg(rs.recordCount()).arg(rows));
            if (run == 1) {
                // A glance at the values, so that a broken fetch shows here.
                print(u"  última linha: %1 | %2 | %3 | %4"_s.arg(rs.at(int(rows - 1), 0).toString(), rs.at(int(rows - 1), 1).toString(),
                                                               rs.at(int(rows - 1), 2).toString(), rs.at(int(rows - 1), 3).toString()));
            }
            // Milliseconds come from integer division, so a run under 1 ms shows 0. The rate still
            // uses the full nanoseconds.
            print(u"Connection::query -> RecordSet, execução %1: %2 ms, %3 linhas/s"_s
                      .arg(run).arg(ns / 1000000).arg(perSecond(rows, ns)));
        }
        const long rssAfter = maxRssKb(RUSAGE_SELF);
        print(u"Connection::query melhor: %1 linhas/s"_s.arg(perSecond(rows, best)));
        // Both peaks are in kilobytes, divided by 1024 and truncated. The earlier peak already
        // includes the table load.
        print(u"memória de pico do processo: %1 MB (antes da leitura: %2 MB; um RecordSet de %3 linhas vivo por vez)"_s
                  .arg(rssAfter / 1024).arg(rssBefore / 1024).arg(rows));
        c.close(); // the embedded engine lets one process at a time open the file
    } catch (const vedev::Error &e) {
        // Any error while creating, loading or fetching exits with status 1, before the isql-fb
        // comparison.
        std::fprintf(stderr, "bench_fetch: %s\n", e.what());
        return 1;
    }

    // The same SELECT through isql-fb, its output thrown away.
    const QString isql = QStandardPaths::findExecutable(u"isql-fb"_s);
    // A missing isql-fb is not an error: the program exits with status 0 and the comparison is
    // skipped.
    if (isql.isEmpty()) {
        print(u"isql-fb não encontrado: comparação omitida"_s);
        return 0;
    }
    const QString script = dir.filePath(u"select.sql"_s);
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        // isql-fb runs a statement only once it reads the terminating semicolon.
        f.write(kSelect.toUtf8() + ";\n");
    }
    for (int run = 1; run <= 2; ++run) {
        QProcess p;
        // isql-fb still formats every row, but its output goes nowhere. A null stdin means it
        // cannot wait for typed input after the script.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardInputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        // Same user, password and database as the Connection above. -ch WIN1252 sets the character
        // set of the connection.
        p.start(isql, {u"-q"_s, u"-user"_s, params.user, u"-password"_s, params.password, u"-ch"_s, u"WIN1252"_s,
                       u"-i"_s, script, params.database});
        // -1 waits with no timeout. The measured time includes starting and ending the process.
        p.waitForFinished(-1);
        const qint64 ns = t.nsecsElapsed();
        const QByteArray err = p.readAllStandardError().trimmed();
        // The exit code and stderr are appended only when the code is nonzero or stderr is not
        // empty. Otherwise %4 becomes an empty string.
        print(u"isql-fb > /dev/null, execução %1: %2 ms, %3 linhas/s%4"_s
                  .arg(run).arg(ns / 1000000).arg(perSecond(rows, ns))
                  .arg(p.exitCode() == 0 && err.isEmpty() ? QString() : u" (saída %1: %2)"_s.arg(p.exitCode()).arg(QString::fromLocal8Bit(err))));
    }
    return 0;
}
