// Named paths of the suite, with and without a server, with the Windows
// separator of the suite's workstations, plus folder creation and bad input.
#include "base/Configuracao.h"
#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vedev;
using namespace Qt::StringLiterals;

namespace {

// Windows server; the workstation sees the data folder as a share.
const QStringList kServidor = {
    u"Ano=2014"_s,
    u"Servidor=srv"_s,
    u"ServidorFOTOS=fotos"_s,
    u"SO_Servidor=WINDOWS"_s,
    u"Caminho_Base_Dados=C:\\TOLM_8\\"_s,
    u"Caminho_Base_Fotos=D:\\Imagens\\"_s,
    u"Diretorio_Servidor=\\\\srv\\tolm_8\\cidades\\x\\"_s,
    u"Diretorio_Servidor_TABDEF=   "_s,
};

// A LINUX server: the rows expect server paths built with the slash of Caminho_Base_Dados, while
// Diretorio_Servidor keeps its backslashes. The pictures key carries a trailing blank and ends in
// a database file name, and no ServidorFOTOS key is given.
const QStringList kLinux = {
    u"Ano=2014"_s,
    u"Servidor=srv"_s,
    u"SO_Servidor=LINUX"_s,
    u"Caminho_Base_Dados=/dados/TOLM_8/"_s,
    u"Caminho_Base_Fotos=/dados/fotos/TOLMFOTOS.fdb "_s,
    u"Diretorio_Servidor=F:\\tolm\\"_s,
};

// No Servidor key, so the rows expect every path on Caminho_Base_Dados. Diretorio_Servidor is here
// only to show it is ignored; its value appears in no expected path.
const QStringList kLocal = {
    u"Ano=2014"_s,
    u"Caminho_Base_Dados=C:\\Tolm_8\\Dados\\"_s,
    u"Diretorio_Servidor=\\\\ignorado\\"_s,
};

// The keys of the auxiliary-tables folder given explicitly.
const QStringList kTabdef = {
    u"Ano=2014"_s,
    u"Servidor=srv"_s,
    u"ServidorTABDEF=tabsrv"_s,
    u"Caminho_Base_Dados=C:\\TOLM_8\\"_s,
    u"Caminho_Base_Dados_TABDEF=E:\\TAB\\"_s,
    u"Diretorio_Servidor=\\\\srv\\tolm_8\\"_s,
    u"Diretorio_Servidor_TABDEF=\\\\outro\\Tolm_8\\sub"_s,
    u"Diretorio_Servidor_FOTOS=\\\\fotos\\"_s,
};

// Writes the keys under a single [TOLM] section, in Windows-1252 with CRLF endings. A failing
// QVERIFY here only returns from this helper; the test is marked failed, but the caller carries
// on.
void escreveIni(const QString &caminho, const QStringList &chaves)
{
    QStringEncoder enc("windows-1252");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The join puts CRLF between keys, and the appended CRLF ends the last line too, so the file
    // always ends with a line break.
    f.write(enc.encode(u"[TOLM]\r\n"_s + chaves.join(u"\r\n"_s) + u"\r\n"_s));
}

} // namespace

// Each test function and row gets a fresh folder for TOLM.INI and a fresh working folder. Both are
// set up in init and undone in cleanup.
class TstCaminhoPadrao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tabelas_data();
    void tabelas();
    void criaTDComPais();
    void falhaAoCriar_data();
    void falhaAoCriar();
    void anoNaoNumerico_data();
    void anoNaoNumerico();
    void configuracaoAusente();
    void configuracaoIlegivel();

private:
    // Builds the environment CaminhoPadrao reads. The program folder is the temporary folder,
    // where ini() writes TOLM.INI, and sep is the separator the expected paths are built with.
    Ambiente ambiente(QChar sep) const
    {
        Ambiente a;
        a.pastaPrograma = m_tmp->path() + u'/'; // a real folder even with the Windows separator
        a.separador = sep;
        return a;
    }
    // The configuration file CaminhoPadrao reads from pastaPrograma; configuracaoAusente and
    // configuracaoIlegivel expect this same path in their messages.
    QString ini() const { return m_tmp->filePath(u"TOLM.INI"_s); }

    // Holds TOLM.INI; m_cwd becomes the working folder, and m_cwdAnterior is the folder to return
    // to afterwards.
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<QTemporaryDir> m_cwd;
    QString m_cwdAnterior;
};

void TstCaminhoPadrao::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // Folders named with backslashes are created relative to the working
    // folder here; keep them inside a throw-away one.
    m_cwd = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cwd->isValid());
    // Saved before switching so cleanup can put the process back where it was.
    m_cwdAnterior = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_cwd->path()));
}

void TstCaminhoPadrao::cleanup()
{
    // The working folder is restored first, so the process no longer sits inside the folder that
    // the reset below removes.
    QDir::setCurrent(m_cwdAnterior);
    m_cwd.reset();
    m_tmp.reset();
}

// Each row holds the INI keys, the path code, the path expected back, and a folder that must exist
// afterwards.
void TstCaminhoPadrao::tabelas_data()
{
    QTest::addColumn<QStringList>("chaves");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("criada"); // folder that must exist afterwards; empty: none

    const QString ds = u"\\\\srv\\tolm_8\\cidades\\x\\"_s;
    // Adds one row; cr defaults to empty, which means the code must create no folder.
    auto s = [](const char *nome, const QStringList &c, const char *cod, const QString &r, const QString &cr = {}) {
        QTest::newRow(nome) << c << QString::fromLatin1(cod) << r << cr;
    };

    // With a server (Windows).
    s("srv D", kServidor, "D", ds + u"ARQ2014\\"_s);
    // A lower-case code gives the same path, so codes are matched without regard to case.
    s("srv d lower case", kServidor, "d", ds + u"ARQ2014\\"_s);
    s("srv DF", kServidor, "DF", ds + u"FOTOS\\"_s);
    // B puts the server name and a colon before Caminho_Base_Dados and appends ARQ plus the year:
    // "srv" + ":" + "C:\TOLM_8\" + "ARQ2014\".
    s("srv B", kServidor, "B", u"srv:C:\\TOLM_8\\ARQ2014\\"_s);
    s("srv BF folder", kServidor, "BF", u"fotos:D:\\Imagens\\FOTOS\\TOLMFOTOS.FDB"_s);
    // An A suffix steps the year back and an S steps it forward, with an optional count: DA gives
    // 2013, DA2 2012, DS 2015 and DS2 2016.
    s("srv DA", kServidor, "DA", ds + u"ARQ2013\\"_s);
    s("srv DA2", kServidor, "DA2", ds + u"ARQ2012\\"_s);
    s("srv DS", kServidor, "DS", ds + u"ARQ2015\\"_s);
    s("srv DS2", kServidor, "DS2", ds + u"ARQ2016\\"_s);
    s("srv BA", kServidor, "BA", u"srv:C:\\TOLM_8\\ARQ2013\\"_s);
    s("srv BA3", kServidor, "BA3", u"srv:C:\\TOLM_8\\ARQ2011\\"_s);
    s("srv ba3 lower case", kServidor, "ba3", u"srv:C:\\TOLM_8\\ARQ2011\\"_s);
    s("srv BS", kServidor, "BS", u"srv:C:\\TOLM_8\\ARQ2015\\"_s);
    // With the count before the A the year moves the same way: B2A gives 2014 - 2 = ARQ2012, and
    // B4A gives ARQ2010.
    s("srv B2A", kServidor, "B2A", u"srv:C:\\TOLM_8\\ARQ2012\\"_s);
    s("srv B3A", kServidor, "B3A", u"srv:C:\\TOLM_8\\ARQ2011\\"_s);
    s("srv B4A", kServidor, "B4A", u"srv:C:\\TOLM_8\\ARQ2010\\"_s);
    s("srv TD cut", kServidor, "TD", u"\\\\srv\\TOLM_8\\TABDEF\\"_s, u"\\\\srv\\TOLM_8\\TABDEF\\"_s);
    // TB keeps the server-side Caminho_Base_Dados with the server prefix, not the share.
    s("srv TB", kServidor, "TB", u"srv:C:\\TOLM_8\\TABDEF\\"_s);
    // The BK codes give the server's local path without the "srv:" prefix.
    s("srv BK", kServidor, "BK", u"C:\\TOLM_8\\ARQ2014\\"_s);
    s("srv BKF", kServidor, "BKF", u"D:\\Imagens\\FOTOS\\TOLMFOTOS.FDB"_s);
    s("srv BKA", kServidor, "BKA", u"C:\\TOLM_8\\ARQ2013\\"_s);
    s("srv BKT", kServidor, "BKT", u"C:\\TOLM_8\\ARQ2014\\TEMP\\"_s);
    // BKAD and BKAB both create the backup folder on the share. BKAD returns that share path,
    // while BKAB returns the server's local path to the same folder.
    s("srv BKAD", kServidor, "BKAD", ds + u"ARQ2014\\BCK\\"_s, ds + u"ARQ2014\\BCK\\"_s);
    s("srv BKAB", kServidor, "BKAB", u"C:\\TOLM_8\\ARQ2014\\BCK\\"_s, ds + u"ARQ2014\\BCK\\"_s);
    // AP is Diretorio_Servidor unchanged.
    s("srv AP", kServidor, "AP", ds);
    // TPD and TPB pair up the same way for TEMP\: both create the folder on the share, and only
    // TPB returns the server's local path.
    s("srv TPD", kServidor, "TPD", ds + u"ARQ2014\\TEMP\\"_s, ds + u"ARQ2014\\TEMP\\"_s);
    s("srv TPB", kServidor, "TPB", u"C:\\TOLM_8\\ARQ2014\\TEMP\\"_s, ds + u"ARQ2014\\TEMP\\"_s);
    s("srv DE", kServidor, "DE", ds + u"ARQ2014\\EXPORTA\\"_s, ds + u"ARQ2014\\EXPORTA\\"_s);
    s("srv DI", kServidor, "DI", ds + u"ARQ2014\\IMPORTA\\"_s, ds + u"ARQ2014\\IMPORTA\\"_s);
    // RTM sits directly under the share, not under the year's folder.
    s("srv RTM", kServidor, "RTM", ds + u"RTM\\"_s, ds + u"RTM\\"_s);
    // EXE cuts the share after tolm_8 like TD, but appends nothing.
    s("srv EXE", kServidor, "EXE", u"\\\\srv\\TOLM_8\\"_s);
    // With a server, an unknown code gives an empty string; "TABDEF" is a folder name, not a code.
    s("srv unknown code", kServidor, "XYZ", QString());
    s("srv unknown code TABDEF", kServidor, "TABDEF", QString());

    // LINUX server: server paths with a slash, workstation paths with a backslash.
    s("linux B", kLinux, "B", u"srv:/dados/TOLM_8/ARQ2014/"_s);
    s("linux D", kLinux, "D", u"F:\\tolm\\ARQ2014\\"_s);
    s("linux BA3", kLinux, "BA3", u"srv:/dados/TOLM_8/ARQ2011/"_s);
    s("linux TB", kLinux, "TB", u"srv:/dados/TOLM_8/TABDEF/"_s);
    s("linux BKT", kLinux, "BKT", u"/dados/TOLM_8/ARQ2014/TEMP/"_s);
    // The pictures key ends in a file name, so BF and BKF return it as it stands, without the
    // trailing blank. With no ServidorFOTOS the prefix is just ":".
    s("linux BF database file", kLinux, "BF", u":/dados/fotos/TOLMFOTOS.fdb"_s);
    s("linux BKF database file", kLinux, "BKF", u"/dados/fotos/TOLMFOTOS.fdb"_s);
    // On Linux, BKAB joins the slash-separated server path with a backslash tail. The folder it
    // creates is on the backslash share.
    s("linux BKAB", kLinux, "BKAB", u"/dados/TOLM_8/ARQ2014\\BCK\\"_s, u"F:\\tolm\\ARQ2014\\BCK\\"_s);

    // Explicit auxiliary-tables and pictures keys.
    s("tabdef TD", kTabdef, "TD", u"\\\\outro\\TOLM_8\\TABDEF\\"_s, u"\\\\outro\\TOLM_8\\TABDEF\\"_s);
    // With explicit keys, TD is cut from Diretorio_Servidor_TABDEF after Tolm_8, dropping "sub",
    // and TB takes ServidorTABDEF and Caminho_Base_Dados_TABDEF.
    s("tabdef TB", kTabdef, "TB", u"tabsrv:E:\\TAB\\TABDEF\\"_s);
    // DF takes Diretorio_Servidor_FOTOS instead of the data share.
    s("tabdef DF", kTabdef, "DF", u"\\\\fotos\\FOTOS\\"_s);
    // EXE ignores the TABDEF keys and still cuts Diretorio_Servidor.
    s("tabdef EXE", kTabdef, "EXE", u"\\\\srv\\TOLM_8\\"_s);

    // Without a server: everything on Caminho_Base_Dados.
    const QString bd = u"C:\\Tolm_8\\Dados\\"_s;
    // Without a server, B and D both give the year's folder on Caminho_Base_Dados.
    s("local B", kLocal, "B", bd + u"ARQ2014\\"_s);
    s("local D", kLocal, "D", bd + u"ARQ2014\\"_s);
    s("local BK", kLocal, "BK", bd + u"ARQ2014\\"_s);
    s("local BA", kLocal, "BA", bd + u"ARQ2013\\"_s);
    s("local BA3", kLocal, "BA3", bd + u"ARQ2011\\"_s);
    s("local DA2", kLocal, "DA2", bd + u"ARQ2012\\"_s);
    s("local B2A", kLocal, "B2A", bd + u"ARQ2012\\"_s);
    s("local B4A", kLocal, "B4A", bd + u"ARQ2010\\"_s);
    // AP is Caminho_Base_Dados unchanged.
    s("local AP", kLocal, "AP", bd);
    // Locally BKAD and BKAB return the same folder, and both create it.
    s("local BKAD", kLocal, "BKAD", bd + u"ARQ2014\\BCK\\"_s, bd + u"ARQ2014\\BCK\\"_s);
    s("local BKAB", kLocal, "BKAB", bd + u"ARQ2014\\BCK\\"_s, bd + u"ARQ2014\\BCK\\"_s);
    s("local TPB", kLocal, "TPB", bd + u"ARQ2014\\TEMP\\"_s, bd + u"ARQ2014\\TEMP\\"_s);
    s("local TPD", kLocal, "TPD", bd + u"ARQ2014\\TEMP\\"_s, bd + u"ARQ2014\\TEMP\\"_s);
    s("local DE", kLocal, "DE", bd + u"ARQ2014\\EXPORTA\\"_s, bd + u"ARQ2014\\EXPORTA\\"_s);
    s("local DI", kLocal, "DI", bd + u"ARQ2014\\IMPORTA\\"_s, bd + u"ARQ2014\\IMPORTA\\"_s);
    s("local RTM", kLocal, "RTM", bd + u"RTM\\"_s, bd + u"RTM\\"_s);
    // EXE cuts Caminho_Base_Dados after Tolm_8 and writes it in capitals: "C:\Tolm_8\Dados\" gives
    // "C:\TOLM_8\".
    s("local EXE", kLocal, "EXE", u"C:\\TOLM_8\\"_s);
    s("local TD", kLocal, "TD", u"C:\\TOLM_8\\TABDEF\\"_s);
    // Without a server, unknown codes fall back to the TD path instead of an empty string. This
    // includes DS and TB, which are only known with a server; the TD path is not created here.
    s("local unknown code", kLocal, "XYZ", u"C:\\TOLM_8\\TABDEF\\"_s);
    s("local DS is unknown", kLocal, "DS", u"C:\\TOLM_8\\TABDEF\\"_s);
    s("local TB is unknown", kLocal, "TB", u"C:\\TOLM_8\\TABDEF\\"_s);
    // Without TOLM_8 in the path the whole value is kept, and the missing trailing backslash is
    // added before TABDEF\.
    s("local without TOLM_8", QStringList{u"Ano=2014"_s, u"Caminho_Base_Dados=D:\\dados"_s}, "TD",
      u"D:\\dados\\TABDEF\\"_s);
    // Likewise EXE returns the whole Caminho_Base_Dados when there is no TOLM_8 to cut at.
    s("local EXE without TOLM_8", QStringList{u"Ano=2014"_s, u"Caminho_Base_Dados=D:\\dados\\"_s}, "EXE",
      u"D:\\dados\\"_s);
}

void TstCaminhoPadrao::tabelas()
{
    QFETCH(QStringList, chaves);
    QFETCH(QString, codigo);
    QFETCH(QString, esperado);
    QFETCH(QString, criada);
#ifdef Q_OS_WIN
    // On Windows these backslash paths are real drives and shares, so rows that create folders are
    // skipped there.
    if (!criada.isEmpty())
        QSKIP("would create folders on the suite's drives");
#endif
    escreveIni(ini(), chaves);
    // Elsewhere a backslash path is a single relative name, so any folder it creates lands in the
    // throw-away working folder set by init.
    QCOMPARE(CaminhoPadrao(codigo, ambiente(u'\\')), esperado);
    // For rows with no folder expected, the working folder must still be empty; any entry is
    // something CaminhoPadrao created when it should not have.
    const QStringList antes = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (criada.isEmpty()) {
        QVERIFY2(antes.isEmpty(), qPrintable(antes.join(u", "_s)));
    } else {
        // On non-Windows systems the backslash name resolves relative to the working folder, where
        // it was created.
        QVERIFY2(QFileInfo(criada).isDir(), qPrintable(criada));
        // Asking again with the folder in place is no error.
        QCOMPARE(CaminhoPadrao(codigo, ambiente(u'\\')), esperado);
    }
}

// Real slash paths: the share and its parents do not exist yet, so TD must create every level, and
// a lower-case code must then reuse the folder.
void TstCaminhoPadrao::criaTDComPais()
{
    // Real folders, native form: the share's path cut after TOLM_8.
    const QString base = m_cwd->path() + u"/srv/"_s;
    escreveIni(ini(), {u"Ano=2014"_s, u"Servidor=srv"_s, u"Caminho_Base_Dados=/dados/"_s,
                       u"Diretorio_Servidor="_s + base + u"tolm_8/cidades/x/"_s});
    // The share's tolm_8 comes back as TOLM_8 and cidades/x is cut off, giving base +
    // "TOLM_8/TABDEF/".
    const QString esperado = base + u"TOLM_8/TABDEF/"_s;
    QVERIFY(!QFileInfo::exists(base));
    QCOMPARE(CaminhoPadrao(u"TD"_s, ambiente(u'/')), esperado);
    QVERIFY(QFileInfo(esperado).isDir());
    QCOMPARE(CaminhoPadrao(u"td"_s, ambiente(u'/')), esperado);
}

// pastaEsperada is the folder the error message must name, relative to the share.
void TstCaminhoPadrao::falhaAoCriar_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("pastaEsperada"); // relative to the data folder
    // TPD and TPB create only the last level, so the missing ARQ2014 alone makes them fail.
    QTest::newRow("last level only: parent missing") << u"TPD"_s << u"ARQ2014/TEMP/"_s;
    QTest::newRow("last level only, TPB creates on the share") << u"TPB"_s << u"ARQ2014/TEMP/"_s;
    // DE and TD create every level, so a plain file with the first level's name is needed to make
    // them fail.
    QTest::newRow("all levels: a file in the way") << u"DE"_s << u"ARQ2014/EXPORTA/"_s;
    QTest::newRow("TD: a file in the way") << u"TD"_s << u"TABDEF/"_s;
}

void TstCaminhoPadrao::falhaAoCriar()
{
    QFETCH(QString, codigo);
    QFETCH(QString, pastaEsperada);
    // The share exists; nothing beneath it does.
    const QString ds = m_cwd->path() + u"/share/"_s;
    QVERIFY(QDir().mkpath(ds));
    // A plain file where the year's folder (or TOLM_8) should be.
    if (codigo != u"TPD"_s && codigo != u"TPB"_s) {
        // section takes the first level: "ARQ2014/EXPORTA/" gives "ARQ2014", and "TABDEF/" gives
        // "TABDEF".
        QFile bloqueio(ds + pastaEsperada.section(u'/', 0, 0));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    }
    // Folders are made under Diretorio_Servidor, even for TPB, whose returned path is on
    // Caminho_Base_Dados.
    escreveIni(ini(), {u"Ano=2014"_s, u"Servidor=srv"_s, u"Caminho_Base_Dados=/dados/"_s,
                       u"Diretorio_Servidor="_s + ds});
    try {
        CaminhoPadrao(codigo, ambiente(u'/'));
        QFAIL("the folder cannot be created: an error is expected");
    } catch (const FileError &e) {
        // The message ends with the folder that could not be made, trailing separator included.
        QCOMPARE(e.message(), u"Não é possível criar o diretório: "_s + ds + pastaEsperada);
    }
}

// Codes that step the year must turn Ano into an integer. A missing key and an empty key both
// convert as '' and fail the same way.
void TstCaminhoPadrao::anoNaoNumerico_data()
{
    QTest::addColumn<QString>("ano"); // "<none>": the key is missing
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem"); // empty: no error expected
    QTest::addColumn<QString>("esperado");

    QTest::newRow("BA with a word") << u"abc"_s << u"srv"_s << u"BA"_s << u"'abc' is not a valid integer value"_s
                                    << QString();
    QTest::newRow("DA3 local") << u"20l4"_s << QString() << u"DA3"_s << u"'20l4' is not a valid integer value"_s
                               << QString();
    QTest::newRow("B2A with the key missing") << u"<none>"_s << u"srv"_s << u"B2A"_s
                                              << u"'' is not a valid integer value"_s << QString();
    QTest::newRow("BKA with the key empty") << QString() << u"srv"_s << u"BKA"_s
                                            << u"'' is not a valid integer value"_s << QString();
    // D only appends Ano as text, so "abc" yields ARQabc. An unknown code returns empty without
    // converting anything.
    QTest::newRow("D needs no arithmetic") << u"abc"_s << u"srv"_s << u"D"_s << QString()
                                           << u"\\\\f\\ARQabc\\"_s;
    QTest::newRow("unknown code needs none") << u"abc"_s << u"srv"_s << u"ZZ"_s << QString() << QString();
}

void TstCaminhoPadrao::anoNaoNumerico()
{
    QFETCH(QString, ano);
    QFETCH(QString, servidor);
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    QFETCH(QString, esperado);
    QStringList chaves = {u"Servidor="_s + servidor, u"Caminho_Base_Dados=C:\\TOLM_8\\"_s,
                          u"Diretorio_Servidor=\\\\f\\"_s};
    if (ano != u"<none>"_s)
        chaves << u"Ano="_s + ano;
    escreveIni(ini(), chaves);
    // An empty mensagem means the call must succeed and return esperado.
    if (mensagem.isEmpty()) {
        QCOMPARE(CaminhoPadrao(codigo, ambiente(u'\\')), esperado);
        return;
    }
    try {
        CaminhoPadrao(codigo, ambiente(u'\\'));
        QFAIL("a conversion error is expected");
    } catch (const ConversionError &e) {
        QCOMPARE(e.message(), mensagem);
    }
}

// No TOLM.INI was written, so the call must raise FileError with the full path of the missing
// file.
void TstCaminhoPadrao::configuracaoAusente()
{
    try {
        CaminhoPadrao(u"D"_s, ambiente(u'/'));
        QFAIL("a missing configuration file must be reported");
    } catch (const FileError &e) {
        QCOMPARE(e.message(), u"Arquivo de configuração não encontrado: "_s + m_tmp->path() + u"/TOLM.INI"_s);
    }
}

void TstCaminhoPadrao::configuracaoIlegivel()
{
    // A folder named TOLM.INI exists but cannot be read as a file, and this must be reported apart
    // from a missing file.
    QVERIFY(QDir(m_tmp->path()).mkdir(u"TOLM.INI"_s));
    try {
        CaminhoPadrao(u"D"_s, ambiente(u'/'));
        QFAIL("an unreadable configuration file must be reported");
    } catch (const FileError &e) {
        QCOMPARE(e.message(), u"Não foi possível ler o arquivo de configuração: "_s + m_tmp->path() + u"/TOLM.INI"_s);
    }
}

QTEST_GUILESS_MAIN(TstCaminhoPadrao)
#include "tst_caminhopadrao.moc"
