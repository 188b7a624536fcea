// The Firebird client library, loaded at run time by the name TOLM.INI gives:
// where it is looked for, and what the user is told when it is missing or unusable.
#include "db/Connection.h"
#include "db/FirebirdClient.h"
#include "base/Errors.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>


using namespace Qt::StringLiterals;
using namespace vedev;
using namespace vedev::db;

namespace {

// Opens the file for writing, which truncates it, and writes the bytes. A failed open makes
// QVERIFY mark the test as failed and return from this helper only, so the caller goes on and its
// own checks then fail as well.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Tests how a configured client library name becomes a file, where that file is looked for, and
// the Portuguese text the user sees when it cannot be loaded.
class TstBibliotecaCliente : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileForName_data();
    void fileForName();
    void problem_data();
    void problem();
    void masterRaisesTheSameText();
    void programFolderFirst();
    void errorsThroughTheLoadedLibrary();
    void programsDoNotLinkTheClient_data();
    void programsDoNotLinkTheClient();

private:
    // Holds the absolute paths used by the rows that name a library by path. The folder is removed
    // with the test object.
    QTemporaryDir m_tmp;
    // The test binary's own folder stands for the program folder. A bare name is looked for here
    // before the system's search path.
    QString m_programFolder;
};

void TstBibliotecaCliente::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_programFolder = QCoreApplication::applicationDirPath();
    // A QSKIP in initTestCase skips every test of the class, because several of them load the
    // installed client.
    if (test::bibliotecaClienteReal().isEmpty())
        QSKIP("libfbclient.so.2 is not installed");
}

// The rows show the rule. A blank name, or one of the Windows names regardless of case, maps to
// the platform's default file. Any other name or path comes back unchanged.
void TstBibliotecaCliente::fileForName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("blank") << u"  "_s << u"libfbclient.so.2"_s;
    QTest::newRow("suite's default") << u"gds32.DLL"_s << u"libfbclient.so.2"_s;
    QTest::newRow("Windows name, lower case") << u"fbclient.dll"_s << u"libfbclient.so.2"_s;
    QTest::newRow("own name kept") << u"libfbclient.so.3.0.11"_s << u"libfbclient.so.3.0.11"_s;
    QTest::newRow("path kept") << u"/opt/firebird/lib/libfbclient.so"_s << u"/opt/firebird/lib/libfbclient.so"_s;
}

void TstBibliotecaCliente::fileForName()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(fb::clientLibraryFile(name), file);
}

// Each expected entry is one fragment, and every fragment must appear in the message. Fragments a
// row leaves out are not checked at all, which is why some rows list only two.
void TstBibliotecaCliente::problem_data()
{
    QTest::addColumn<QString>("name");       // as written in "DLL"; {tmp} and {prog} are replaced
    QTest::addColumn<QByteArray>("content"); // written to {tmp}/name or {prog}/name first, when not empty
    QTest::addColumn<QStringList>("expected");

    const QString solucao = u"SOLUÇÃO:\rInstale nesta estação o cliente do Firebird 3"_s;
    const QString chave = u"informe-o na chave \"DLL\" da seção [TOLM] do TOLM.INI."_s;
    QTest::newRow("missing, by name")
        << u"libvedev-nao-existe.so.2"_s << QByteArray()
        << QStringList{u"A biblioteca cliente do Firebird \"libvedev-nao-existe.so.2\" não foi encontrada na pasta do programa ({prog}) nem no caminho de busca do sistema."_s,
                       solucao, chave};
    QTest::newRow("missing, by path")
        << u"{tmp}/nada/libfbclient.so"_s << QByteArray()
        << QStringList{u"A biblioteca cliente do Firebird \"{tmp}/nada/libfbclient.so\" não foi encontrada."_s,
                       u"Detalhe: o arquivo não existe."_s, solucao, chave};
    // A relative path is reported like an absolute one. There is no mention of the program folder
    // or the search path, so it is treated as a path and not searched for beside the program.
    QTest::newRow("missing, by relative path")
        << u"cliente/libfbclient.so.2"_s << QByteArray()
        << QStringList{u"A biblioteca cliente do Firebird \"cliente/libfbclient.so.2\" não foi encontrada."_s,
                       u"Detalhe: o arquivo não existe."_s};
    // The file exists but is not a loadable library. The message names the path it tried in
    // parentheses, and the loader's own reason follows the ": ", but that reason is not compared.
    QTest::newRow("not a library, by path")
        << u"{tmp}/quebrada.so"_s << QByteArray("not an ELF file at all\n")
        << QStringList{u"A biblioteca cliente do Firebird \"{tmp}/quebrada.so\" não pode ser usada ({tmp}/quebrada.so): "_s,
                       solucao, chave};
    // A bare name whose file is written beside the program. The parenthesised path shows that the
    // program folder was searched and the file was found there.
    QTest::newRow("not a library, beside the program")
        << u"vedev-quebrada.so"_s << QByteArray("MZ this is no library\n")
        << QStringList{u"A biblioteca cliente do Firebird \"vedev-quebrada.so\" não pode ser usada ({prog}/vedev-quebrada.so): "_s,
                       solucao};
    // The file loads from the system path but lacks the Firebird 3 entry point, so it is rejected
    // as the wrong library.
    QTest::newRow("a library, but not Firebird's")
        << u"libz.so.1"_s << QByteArray()
        << QStringList{u"A biblioteca cliente do Firebird \"libz.so.1\" não pode ser usada"_s,
                       u"não é a biblioteca cliente do Firebird 3 (falta a função fb_get_master_interface)."_s, solucao};
}

void TstBibliotecaCliente::problem()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    const auto expand = [this](QString s) {
        return s.replace(u"{tmp}"_s, m_tmp.path()).replace(u"{prog}"_s, m_programFolder);
    };
    name = expand(name);
    QString created;
    if (!content.isEmpty()) {
        // Relative names are created under the program folder. For example, "vedev-quebrada.so"
        // becomes {prog}/vedev-quebrada.so, the same path the expected text names.
        created = QFileInfo(name).isAbsolute() ? name : m_programFolder + u'/' + name;
        write(created, content);
    }
    // The guard removes the created file even when a QVERIFY below returns early. Otherwise a
    // stray library would be left beside the test binary.
    const auto cleanup = qScopeGuard([&] {
        if (!created.isEmpty())
            QFile::remove(created);
    });

    const QString text = fb::clientLibraryProblem(name);
    // Each fragment goes through the same placeholder expansion as the name. On failure the whole
    // message is printed.
    for (const QString &part : expected)
        QVERIFY2(text.contains(expand(part)), qPrintable(text));
}

// fb::master must raise with exactly the text clientLibraryProblem would return, so both paths
// report a missing library in the same words. An empty name and the suite's Windows name both
// resolve to the default and report no problem.
void TstBibliotecaCliente::masterRaisesTheSameText()
{
    const QString name = m_tmp.filePath(u"sem/libfbclient.so.2"_s);
    try {
        fb::master(name);
        QFAIL("a missing client library must raise");
    } catch (const DbLayerError &e) {
        QCOMPARE(e.message(), fb::clientLibraryProblem(name));
        QVERIFY(e.message().contains(name));
    }
    // The platform's own library loads under the suite's names.
    QCOMPARE(fb::clientLibraryProblem(u"gds32.DLL"_s), QString());
    QCOMPARE(fb::clientLibraryProblem(QString()), QString());
    QVERIFY(fb::master(QString()) != nullptr);
}

// Loading the real client under a name only the program folder has proves that the program folder
// is searched.
void TstBibliotecaCliente::programFolderFirst()
{
    // A name the system's loader does not know, present only beside the program.
    const QString name = u"libvedev-fbclient-copia.so"_s;
    const QString copy = m_programFolder + u'/' + name;
    QFile::remove(copy);
    // Any copy left by an earlier run is removed first, because QFile::copy does not overwrite.
    QVERIFY(QFile::copy(test::bibliotecaClienteReal(), copy));
    const auto cleanup = qScopeGuard([&] { QFile::remove(copy); });

    QCOMPARE(fb::clientLibraryProblem(name), QString());
    Firebird::IMaster *copia = fb::master(name);
    QVERIFY(copia != nullptr);
    // Another file: another library, with its own master interface.
    QVERIFY(copia != fb::master(QString()));
    const unsigned version = copia->getUtilInterface()->getClientVersion();
    // Worked example: a 3.0 client reports 0x0300, and shifting it right by 8 gives 3.
    QCOMPARE(version >> 8, 3u); // major version in the high byte
}

// A SQL error raised through a library chosen by its Windows name still carries the engine's GDS
// code, its SQLCODE and its message text.
void TstBibliotecaCliente::errorsThroughTheLoadedLibrary()
{
    // The status vector's SQLCODE and the engine's text come from the loaded library.
    test::TempDatabase db;
    ConnectionParams p = db.params();
    p.clientLibrary = u"gds32.DLL"_s;
    Connection c;
    c.open(p);
    try {
        c.query(u"SELECT X FROM NAO_EXISTE"_s);
        QFAIL("an unknown table must raise");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.gdsCode(), qint64(335544569));
        QCOMPARE(e.sqlCode(), -204);
        QVERIFY2(e.message().contains(u"Table unknown"_s), qPrintable(e.message()));
        QVERIFY(e.message().contains(u"NAO_EXISTE"_s));
    }
}

void TstBibliotecaCliente::programsDoNotLinkTheClient_data()
{
    QTest::addColumn<QString>("program");
    for (const char *p : {"vedev", "vedev-gerar", "vedev-conferir", "vedev-demo"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

// objdump -p lists the dynamic dependencies as NEEDED lines. There must be at least one, which
// shows the output was parsed, and none may name fbclient, so the client is only loaded at run
// time. The binary folder comes from VEDEV_BINARY_DIR when set, otherwise from the build-time
// macro.
void TstBibliotecaCliente::programsDoNotLinkTheClient()
{
    QFETCH(QString, program);
    const QString path = qEnvironmentVariable("VEDEV_BINARY_DIR", QStringLiteral(VEDEV_BINARY_DIR)) + u"/bin/"_s + program;
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    QProcess objdump;
    objdump.start(u"objdump"_s, {u"-p"_s, path});
    if (!objdump.waitForStarted())
        QSKIP("objdump is not installed");
    // The wait is capped at 60 s, so a hung objdump fails this row instead of stalling the run.
    QVERIFY(objdump.waitForFinished(60000));
    QCOMPARE(objdump.exitCode(), 0);
    const QString headers = QString::fromLocal8Bit(objdump.readAllStandardOutput());
    const QStringList needed = headers.split(u'\n').filter(u"NEEDED"_s);
    QVERIFY2(!needed.isEmpty(), qPrintable(headers.left(2000)));
    QVERIFY2(needed.filter(u"fbclient"_s).isEmpty(), qPrintable(needed.join(u'\n')));
}

QTEST_GUILESS_MAIN(TstBibliotecaCliente)
#include "tst_bibliotecacliente.moc"
