// Cost of the statement observer per statement: many one-row lookups with no
// observer, with an empty one and with the statement log writing to a file;
// then the time to read the log back.
//
//   bench_statementlog [statements]      (default 20000)
//
// Prints figures only; never fails on time.
#include "base/Errors.h"
#include "db/Connection.h"
#include "db/StatementLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vedev::db;

namespace {

void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One run of n lookups, in nanoseconds.
qint64 lookups(Connection &c, qint64 n)
{
    QElapsedTimer t;
    t.start();
    for (qint64 i = 0; i < n; ++i)
        c.query(u"SELECT NOME FROM B WHERE ID = ?"_s, {Value(i % 100)});
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 n = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20000;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") && ::geteuid() == 0) {
        // Keep root's lock files out of /tmp/firebird, which a server may own.
        static QTemporaryDir lockDir;
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir.path()));
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_statementlog: sem pasta temporária\n");
        return 2;
    }
    ConnectionParams params;
    params.database = dir.filePath(u"BENCH.FDB"_s);
    const QString logPath = dir.filePath(u"registro.sql"_s);
    try {
        Connection::createDatabase(params, 8192, false);
        Connection c;
        c.open(params);
        c.execute(u"CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60))"_s);
        c.execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100) DO BEGIN "
                  "INSERT INTO B VALUES (:I, 'Fornecedor ' || :I); I = I + 1; END END"_s);

        lookups(c, n); // warm-up: caches and the engine's first allocations
        // The three ways in turn, so that a busy machine weighs on all of them; best of three.
        const StatementObserver emptyObserver = [](const StatementRecord &) {};
        const StatementObserver log = statementLogObserver(logPath);
        qint64 best[3] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
                          std::numeric_limits<qint64>::max()};
        for (int run = 0; run < 3; ++run) {
            for (int way = 0; way < 3; ++way) {
                c.setStatementObserver(way == 0 ? StatementObserver() : way == 1 ? emptyObserver : log);
                best[way] = qMin(best[way], lookups(c, n));
            }
        }
        c.setStatementObserver({});
        const double none = double(best[0]) / double(n);
        const double empty = double(best[1]) / double(n);
        const double logged = double(best[2]) / double(n);
        print(u"%1 consultas de uma linha com parâmetro, melhor de 3:"_s.arg(n));
        print(u"  sem observador:        %1 µs por instrução"_s.arg(none / 1000, 0, 'f', 2));
        print(u"  observador vazio:      %1 µs por instrução"_s.arg(empty / 1000, 0, 'f', 2));
        print(u"  registro em arquivo:   %1 µs por instrução (%2 MB para %3 instruções)"_s
                  .arg(logged / 1000, 0, 'f', 2)
                  .arg(double(QFileInfo(logPath).size()) / 1048576.0, 0, 'f', 1)
                  .arg(3 * n));

        QElapsedTimer t;
        t.start();
        const QList<StatementRecord> back = readStatementLog(logPath);
        print(u"leitura do registro: %1 instruções em %2 ms"_s.arg(back.size()).arg(t.elapsed()));
        c.close();
    } catch (const vedev::Error &e) {
        std::fprintf(stderr, "bench_statementlog: %s\n", e.what());
        return 1;
    }
    return 0;
}
