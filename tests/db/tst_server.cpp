// The client-server path: a real Firebird server on loopback, started for
// this test by tools/fbserver.sh and stopped by its PID.
#include "db/Connection.h"
#include "base/Errors.h"
#include "db/SqlScript.h"
#include "tests/support/ServidorTeste.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vedev::db;
using vedev::DatabaseError;
using vedev::DbErrorKind;
using vedev::test::TempDatabase;

class TstServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void createFetchAndKeyViolation();
    void rollbackOverTheWire();
    void schemaOverTheWire();
    void embeddedBesideServer();
    void wrongLogin();
    void wrongPathOnServer();
    void noServerListening();

private:
    // Builds a remote connection string of the form host/port:path, e.g. port "3050" and folder
    // "/srv/t" give "localhost/3050:/srv/t/data/SERVIDOR.FDB"; the file lives under the server's
    // own data folder.
    QString url(const QString &file) const
    {
        return u"localhost/"_s + m_port + u':' + m_dir + u"/data/"_s + file;
    }
    // Only the database field is set, so user and password stay at ConnectionParams defaults,
    // which the server must accept for every test except wrongLogin.
    ConnectionParams params(const QString &file) const
    {
        ConnectionParams p;
        p.database = url(file);
        return p;
    }

    // Started in initTestCase; port and folder are copied into the next two fields only after a
    // successful start.
    vedev::test::ServidorTeste m_servidor;
    QString m_port;
    QString m_dir;
};

// A QSKIP here skips every test in the class, so without a server the whole file is skipped rather
// than failing one test at a time.
void TstServer::initTestCase()
{
    if (!m_servidor.inicia()) {
        // In CI a missing server is a failure, not a skip.
        if (qEnvironmentVariable("CI") == u"true"_s)
            QFAIL(qPrintable(m_servidor.erro())); // CI must exercise the client-server path
        QSKIP(qPrintable(m_servidor.erro()));
    }
    m_port = m_servidor.porta();
    m_dir = m_servidor.pasta();
}

void TstServer::createFetchAndKeyViolation()
{
    const ConnectionParams p = params(u"SERVIDOR.FDB"_s);
    // Each test creates its own file, so a file name is used by only one create call in this
    // class.
    Connection::createDatabase(p);
    Connection c;
    c.open(p);
    QVERIFY(c.isOpen());
    c.execute(u"CREATE TABLE EMPENHO (ID INTEGER NOT NULL, VALOR NUMERIC(15,2), HISTORICO VARCHAR(60), "
              "DATA DATE, CODIGO CHAR(4), CONSTRAINT PK_EMPENHO PRIMARY KEY (ID))"_s);
    // -0.05 in NUMERIC(15,2) comes back as units -5, scale 2. '29.02.2016' is a leap day in
    // day.month.year form. 'ab' in CHAR(4) is read back padded to "ab  ".
    c.execute(u"INSERT INTO EMPENHO VALUES (1, -0.05, 'Aquisição de material — € 5', '29.02.2016', 'ab')"_s);
    // Parameter path: Decimal {999999999999999, 2} is 9999999999999.99, the 15-digit maximum of
    // NUMERIC(15,2). The empty Value() binds NULL to CODIGO.
    c.execute(u"INSERT INTO EMPENHO VALUES (?, ?, ?, ?, ?)"_s,
              {Value(2), Value(Decimal {999999999999999, 2}), Value(u"DIÁRIA"_s), Value(QDate(2014, 12, 31)), Value()});

    const RecordSet rs = c.query(u"SELECT ID, VALOR, HISTORICO, DATA, CODIGO FROM EMPENHO ORDER BY ID"_s);
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.at(0, 1).toDecimal().units, qint64(-5));
    QCOMPARE(rs.at(0, 1).toDecimal().scale, 2);
    QCOMPARE(rs.at(0, 2).toString(), u"Aquisição de material — € 5"_s);
    QCOMPARE(rs.at(0, 3).toDate(), QDate(2016, 2, 29));
    QCOMPARE(rs.at(0, 4).toString(), u"ab  "_s);
    QCOMPARE(rs.at(1, 1).toDecimal().units, qint64(999999999999999));
    QVERIFY(rs.at(1, 4).isNull());
    // Non-ASCII text in a LIKE pattern has to match on the server side too, not only round-trip
    // through the client.
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM EMPENHO WHERE HISTORICO LIKE '%DIÁRIA%'"_s).at(0, 0).toInt(), qint64(1));

    try {
        // ID 1 already exists, so this must raise the primary key error; the code, SQL code, kind
        // and message are checked together.
        c.execute(u"INSERT INTO EMPENHO (ID) VALUES (1)"_s);
        QFAIL("no error");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.gdsCode(), qint64(335544665));
        QCOMPARE(e.sqlCode(), -803);
        QCOMPARE(e.kind(), DbErrorKind::UniqueKey);
        QVERIFY2(e.message().contains(u"violation of PRIMARY or UNIQUE KEY constraint \"PK_EMPENHO\" on table \"EMPENHO\""_s),
                 qPrintable(e.message()));
    }
    // The remote attachment really is one (not the embedded engine).
    QVERIFY(!c.query(u"SELECT MON$REMOTE_ADDRESS FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s)
                 .at(0, 0).isNull());
}

void TstServer::rollbackOverTheWire()
{
    const ConnectionParams p = params(u"ROLLBACK.FDB"_s);
    Connection::createDatabase(p);
    Connection c;
    c.open(p);
    c.execute(u"CREATE TABLE T (ID INTEGER)"_s);
    c.startTransaction();
    c.execute(u"INSERT INTO T VALUES (1)"_s);
    // After rollback the row is gone; COUNT(*) proves it on the server.
    c.rollback();
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM T"_s).at(0, 0).toInt(), qint64(0));

    // Closing with an open transaction rolls it back on the server too.
    c.startTransaction();
    c.execute(u"INSERT INTO T VALUES (2)"_s);
    // The transaction is still open here, and the reopened connection must not see row 2.
    c.close();
    c.open(p);
    QCOMPARE(c.query(u"SELECT COUNT(*) FROM T"_s).at(0, 0).toInt(), qint64(0));
}

void TstServer::schemaOverTheWire()
{
    const ConnectionParams p = params(u"ESQUEMA.FDB"_s);
    // The schema builder is run against a remote URL; the check is that the created database
    // carries WIN1252 as its default character set.
    criaBancoDoEsquema(p, false);
    Connection c;
    c.open(p);
    QCOMPARE(c.query(u"SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"_s).at(0, 0).toString(), u"WIN1252"_s);
}

void TstServer::embeddedBesideServer()
{
    // The embedded engine of this process (its own lock folder) and the
    // server (another lock folder, another user) run side by side.
    Connection remote;
    // Reuses SERVIDOR.FDB and its two rows from createFetchAndKeyViolation; QtTest runs slots in
    // declaration order, so moving this slot earlier breaks the count below.
    remote.open(params(u"SERVIDOR.FDB"_s));
    TempDatabase local(TempDatabase::Schema::Empty);
    local.exec(u"CREATE TABLE L (X VARCHAR(5))"_s);
    local.exec(u"INSERT INTO L VALUES ('ç')"_s);
    QCOMPARE(local.query(u"SELECT X FROM L"_s).at(0, 0).toString(), u"ç"_s);
    QCOMPARE(remote.query(u"SELECT COUNT(*) FROM EMPENHO"_s).at(0, 0).toInt(), qint64(2));
    // A null remote address marks the local attachment as embedded, the opposite of the check at
    // the end of createFetchAndKeyViolation.
    QVERIFY(local.query(u"SELECT MON$REMOTE_ADDRESS FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s)
                .at(0, 0).isNull());
}

void TstServer::wrongLogin()
{
    ConnectionParams p = params(u"SERVIDOR.FDB"_s);
    // Only the password changes, so the file exists and the failure can only come from the login.
    p.password = u"errada"_s;
    Connection c;
    try {
        c.open(p);
        QFAIL("logged in with a wrong password");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.gdsCode(), qint64(335544472));
        QCOMPARE(e.kind(), DbErrorKind::LoginFailed);
    }
    // A failed open must leave the connection closed.
    QVERIFY(!c.isOpen());
}

void TstServer::wrongPathOnServer()
{
    Connection c;
    try {
        // The server is reached but the path does not exist under its data folder.
        c.open(params(u"nao/existe/TOLM2014.FDB"_s));
        QFAIL("opened a missing file");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.gdsCode(), qint64(335544344));
        QCOMPARE(e.sqlCode(), -902);
        QCOMPARE(e.kind(), DbErrorKind::DatabaseNotFound);
    }
}

void TstServer::noServerListening()
{
    // A loopback port where nothing listens: one the system just gave out.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // sin_port is zero from the brace init, so bind lets the kernel choose a free port, which
    // getsockname then reads back.
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
    QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0);
    const int freePort = ntohs(addr.sin_port);
    ::close(fd);
    ConnectionParams p;
    // The path is irrelevant; the attach fails at the network step, which the message prefix
    // confirms.
    p.database = u"127.0.0.1/"_s + QString::number(freePort) + u":/tmp/x.fdb"_s;
    Connection c;
    try {
        c.open(p);
        QFAIL("connected to nothing");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.gdsCode(), qint64(335544721));
        QCOMPARE(e.sqlCode(), -902);
        QCOMPARE(e.kind(), DbErrorKind::NetworkError);
        QVERIFY2(e.message().startsWith(u"Unable to complete network request to host"_s), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TstServer)
#include "tst_server.moc"
