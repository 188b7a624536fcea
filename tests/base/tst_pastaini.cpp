// Where the configuration file is read (program folder or the per-user copy on
// terminal servers), the before-connect step and the generator's settings file.
#include "base/Configuracao.h"
#include "db/Conexao.h"
#include "base/IniFile.h"
#include "base/Mensagem.h"
#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vedev;
using namespace Qt::StringLiterals;

namespace {

// Joins the lines with CR LF, adds a final CR LF, and encodes them as windows-1252, replacing any
// earlier content. A failed open is recorded by QVERIFY, which returns only from this helper, so
// the calling test goes on and fails on a later check.
void escreve(const QString &caminho, const QStringList &linhas)
{
    QStringEncoder enc("windows-1252");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(enc.encode(linhas.join(u"\r\n"_s) + u"\r\n"_s));
}

// Gives the raw bytes for byte-for-byte comparisons. An absent or unreadable file gives an empty
// array, so a missing copy fails a QCOMPARE rather than throwing.
QByteArray bytes(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The exact closing message expected from the connect step when the client library is missing,
// with bare CR line breaks. conexaoBibliotecaAusente compares it character for character, so any
// change in spacing or punctuation breaks that test.
const QString kMensagemDll =
    u"Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (dbxfb.dll) !!! "
    "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
    "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."_s;

} // namespace

class TstPastaIni : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pastaDoPrograma_data();
    void pastaDoPrograma();
    void terminalCopiaNaPrimeiraChamada();
    void terminalComCopiaExistente();
    void terminalSeparadorDoAppData();
    void nomeSemDiferencaDeCaixa();
    void arquivoExplicito();
    void instaladorUmaVez();

    void conexao_data();
    void conexao();
    void conexaoBibliotecaAusente();
    void conexaoBibliotecaPorCaminho();
    void conexaoSemArquivo();
    void conexaoSemAno();

    void pceto();
    void pcetoMantemOutrasLinhas();
    void pcetoPastaInexistente();

private:
    // Builds the environment that the lookup functions receive instead of the process's own. The
    // program folder and APPDATA lie inside the temporary tree and the separator is '/', so the
    // results are the same on any host. Tests copy this value and change single fields.
    Ambiente ambiente() const
    {
        Ambiente a;
        a.pastaPrograma = m_prog;
        a.appData = m_appData;
        a.separador = u'/';
        return a;
    }
    QString m_prog;    // program folder, no final separator (as applicationDirPath gives it)
    QString m_appData; // a slash form, as on Linux
    // The per-user folder expected on terminal servers: APPDATA plus a fixed two-level subpath. It
    // ends in '/' because PastaIni returns folders with a trailing separator.
    QString m_porUsuario;
    // Held by pointer so that init makes a new tree for each test and cleanup deletes it.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_cwdAnterior;
};

void TstPastaIni::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    QVERIFY(QDir(m_tmp->path()).mkdir(u"prog"_s));
    m_prog = m_tmp->filePath(u"prog"_s);
    m_appData = m_tmp->filePath(u"AppData/Roaming"_s);
    m_porUsuario = m_appData + u"/Velquist/TOLM_8/"_s;
    m_cwdAnterior = QDir::currentPath();
    // Working inside the temporary tree keeps relative names inside it. One example is the
    // backslash-joined APPDATA path, which on a non-Windows host is a single file name in the
    // working folder.
    QVERIFY(QDir::setCurrent(m_tmp->path()));
    // An empty handler keeps a counter from an earlier test from being called here.
    defineInstaladorTratador({});
}

void TstPastaIni::cleanup()
{
    // Restores the working folder before the tree is deleted, so the process never sits in a
    // removed folder.
    QDir::setCurrent(m_cwdAnterior);
    m_tmp.reset();
}

void TstPastaIni::pastaDoPrograma_data()
{
    QTest::addColumn<QString>("terminal"); // "<none>": key missing
    QTest::addColumn<bool>("comAppData");
    QTest::addColumn<bool>("porUsuario");
    QTest::newRow("no key") << u"<none>"_s << true << false;
    QTest::newRow("N") << u"N"_s << true << false;
    // Only an exact upper-case S selects the per-user folder. Blanks around it are allowed (row
    // 240), but lower case or longer words are not.
    QTest::newRow("lower-case s is not S") << u"s"_s << true << false;
    QTest::newRow("SIM is not S") << u"SIM"_s << true << false;
    QTest::newRow("S") << u"S"_s << true << true;
    QTest::newRow("S with blanks") << u"  S\t"_s << true << true;
    // APPDATA of blanks only counts as absent, so the program folder is used even with S.
    QTest::newRow("S without APPDATA") << u"S"_s << false << false;
}

void TstPastaIni::pastaDoPrograma()
{
    QFETCH(QString, terminal);
    QFETCH(bool, comAppData);
    QFETCH(bool, porUsuario);
    QStringList linhas = {u"[TOLM]"_s, u"Ano=2014"_s};
    if (terminal != u"<none>"_s)
        linhas << u"TERMINAL_SERVICES="_s + terminal;
    escreve(m_prog + u"/TOLM.INI"_s, linhas);
    Ambiente a = ambiente();
    if (!comAppData)
        a.appData = u"  "_s;
    // m_prog is stored without a final separator, so '/' is appended to match. m_porUsuario
    // already ends in one.
    QCOMPARE(PastaIni(u"TOLM.INI"_s, false, a), porUsuario ? m_porUsuario : m_prog + u'/');
    // The per-user copy exists exactly when that folder was chosen, so choosing it also creates
    // the copy.
    QCOMPARE(QFileInfo::exists(m_porUsuario + u"TOLM.INI"_s), porUsuario);
}

void TstPastaIni::terminalCopiaNaPrimeiraChamada()
{
    const QString original = m_prog + u"/TOLM.INI"_s;
    escreve(original, {u"[TOLM]"_s, u"TERMINAL_SERVICES=S"_s, u"Ano=2014"_s, u"Caminho_Base_Dados=/dados/"_s});
    const QByteArray antes = bytes(original);
    // APPDATA itself does not exist yet, so the lookup must create the whole per-user folder tree
    // before copying.
    QVERIFY(!QFileInfo::exists(m_appData));

    QCOMPARE(arquivoTolmIni(ambiente()), m_porUsuario + u"TOLM.INI"_s);
    // The copy is byte-identical, with no re-encoding and no change of line ends.
    QCOMPARE(bytes(m_porUsuario + u"TOLM.INI"_s), antes);
    // The data path is Caminho_Base_Dados, then "ARQ" and the year, then a separator. For example,
    // /dados/ and 2014 give /dados/ARQ2014/.
    QCOMPARE(CaminhoPadrao(u"D"_s, ambiente()), u"/dados/ARQ2014/"_s);

    // Later changes beside the program are not seen: the copy is read.
    gravaValorIni(original, u"TOLM"_s, u"Ano"_s, u"2099"_s);
    QCOMPARE(CaminhoPadrao(u"D"_s, ambiente()), u"/dados/ARQ2014/"_s);
    // The later edit to the original does not trigger a new copy over the user's file.
    QCOMPARE(bytes(m_porUsuario + u"TOLM.INI"_s), antes);
}

void TstPastaIni::terminalComCopiaExistente()
{
    escreve(m_prog + u"/TOLM.INI"_s, {u"[TOLM]"_s, u"TERMINAL_SERVICES=S"_s, u"Ano=2014"_s});
    QVERIFY(QDir().mkpath(m_porUsuario));
    escreve(m_porUsuario + u"TOLM.INI"_s, {u"[TOLM]"_s, u"Ano=2020"_s});
    const QByteArray copia = bytes(m_porUsuario + u"TOLM.INI"_s);
    // Forcing the copy never overwrites the user's own file, and that file is still used.
    QCOMPARE(PastaIni(u"TOLM.INI"_s, true, ambiente()), m_porUsuario);
    // Asking in lower case gives the same folder, because the file name is matched without regard
    // to case.
    QCOMPARE(PastaIni(u"tolm.ini"_s, false, ambiente()), m_porUsuario);
    QCOMPARE(bytes(m_porUsuario + u"TOLM.INI"_s), copia);
}

void TstPastaIni::terminalSeparadorDoAppData()
{
    // APPDATA without a slash joins with backslashes (here a name in the working folder).
    escreve(m_prog + u"/TOLM.INI"_s, {u"[TOLM]"_s, u"TERMINAL_SERVICES=S"_s});
    Ambiente a = ambiente();
    // The separator field is still '/'. The expected subfolders and the trailing separator all use
    // backslashes, so the joining follows the text of APPDATA.
    a.appData = u"C:\\Users\\ana\\AppData\\Roaming"_s;
    QCOMPARE(PastaIni(u"TOLM.INI"_s, false, a), u"C:\\Users\\ana\\AppData\\Roaming\\Velquist\\TOLM_8\\"_s);
}

void TstPastaIni::nomeSemDiferencaDeCaixa()
{
    // The suite spells the file in any case; it is the same file.
    escreve(m_prog + u"/tolm.ini"_s, {u"[Tolm]"_s, u"ano=2014"_s, u"caminho_base_dados=/d/"_s});
    // The returned path keeps the name as found on disk, in lower case, not the name that was
    // asked for.
    QCOMPARE(arquivoTolmIni(ambiente()), m_prog + u"/tolm.ini"_s);
    // Section and keys written in lower or mixed case are still read: 2014 and /d/ give
    // /d/ARQ2014/.
    QCOMPARE(CaminhoPadrao(u"b"_s, ambiente()), u"/d/ARQ2014/"_s);
}

void TstPastaIni::arquivoExplicito()
{
    // This file holds other values, so reading it instead of the explicit file would change every
    // result below.
    escreve(m_prog + u"/TOLM.INI"_s, {u"[TOLM]"_s, u"Ano=2014"_s, u"Caminho_Base_Dados=/errado/"_s});
    QVERIFY(QDir(m_tmp->path()).mkdir(u"cfg"_s));
    const QString explicito = m_tmp->filePath(u"cfg/teste.ini"_s);
    escreve(explicito, {u"[TOLM]"_s, u"Ano=2015"_s, u"Caminho_Base_Dados=/certo/"_s});
    Ambiente a = ambiente();
    a.arquivoIni = explicito;
    QCOMPARE(arquivoTolmIni(a), explicito);
    // With arquivoIni set, the folder is that file's own folder, with a trailing '/'.
    QCOMPARE(PastaIni(u"TOLM.INI"_s, false, a), m_tmp->filePath(u"cfg/"_s));
    QCOMPARE(CaminhoPadrao(u"D"_s, a), u"/certo/ARQ2015/"_s);
}

void TstPastaIni::instaladorUmaVez()
{
    int chamadas = 0;
    // The first lookup calls the handler even though no TOLM.INI exists in the program folder yet.
    defineInstaladorTratador([&chamadas] { ++chamadas; });
    PastaIni(u"TOLM.INI"_s, false, ambiente());
    QCOMPARE(chamadas, 1);
    PastaIni(u"TOLM.INI"_s, false, ambiente());
    escreve(m_prog + u"/TOLM.INI"_s, {u"[TOLM]"_s, u"Ano=2014"_s});
    CaminhoPadrao(u"D"_s, ambiente());
    // Later lookups leave the count at one, including one made after the file appears.
    QCOMPARE(chamadas, 1);
    // Cleared because the lambda refers to the local chamadas, which is gone once this function
    // returns.
    defineInstaladorTratador({});
}

void TstPastaIni::conexao_data()
{
    QTest::addColumn<QStringList>("chaves");
    QTest::addColumn<QChar>("separador");
    QTest::addColumn<QString>("banco");

    QTest::newRow("server, Windows separator")
        << QStringList{u"Ano=2014"_s, u"Servidor=srv"_s, u"Caminho_Base_Dados=C:\\TOLM_8\\"_s} << QChar(u'\\')
        << u"srv:C:\\TOLM_8\\ARQ2014\\TOLM2014.FDB"_s;
    QTest::newRow("LINUX server")
        << QStringList{u"Ano=2014"_s, u"Servidor=localhost"_s, u"SO_Servidor=LINUX"_s,
                       u"Caminho_Base_Dados=/var/lib/tolm/"_s, u"DLL=gds32.DLL"_s}
        << QChar(u'/') << u"localhost:/var/lib/tolm/ARQ2014/TOLM2014.FDB"_s;
    // With no Servidor key the database is the bare local path. A DLL key of blanks is accepted.
    QTest::newRow("local, native separator")
        << QStringList{u"Ano=2014"_s, u"Caminho_Base_Dados=/dados/TOLM_8/"_s, u"DLL=  "_s} << QChar(u'/')
        << u"/dados/TOLM_8/ARQ2014/TOLM2014.FDB"_s;
}

void TstPastaIni::conexao()
{
    QFETCH(QStringList, chaves);
    QFETCH(QChar, separador);
    QFETCH(QString, banco);
    escreve(m_prog + u"/TOLM.INI"_s, QStringList{u"[TOLM]"_s} + chaves);
    Ambiente a = ambiente();
    a.separador = separador;
    // Here the program folder has a trailing '/', unlike ambiente(). The lookup must accept both
    // forms without doubling the separator.
    a.pastaPrograma = m_prog + u'/';
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // Starts true so the test proves that the step clears it.
    bool finalizar = true;
    const db::ConnectionParams p = ConexaoBeforeConnect(a, &finalizar);
    QCOMPARE(p.database, banco);
    // None of the rows sets these fields, so their values come from the step itself.
    QCOMPARE(p.user, u"KIEUQYH9"_s);
    QCOMPARE(p.password, u"hobu"_s);
    QCOMPARE(p.dialect, 3);
#ifndef Q_OS_WIN
    QCOMPARE(p.clientLibrary, QString()); // "gds32.DLL" and blank: the platform's own client
#endif
    QVERIFY(!finalizar);
    // A successful step reports nothing.
    QCOMPARE(gravador.mensagens.size(), 0);
}

void TstPastaIni::conexaoBibliotecaAusente()
{
    // A path under folders that do not exist, so the library cannot be found.
    const QString dll = m_tmp->filePath(u"nao/existe/libfbclient.so"_s);
    escreve(m_prog + u"/TOLM.INI"_s, {u"[TOLM]"_s, u"Ano=2014"_s, u"Caminho_Base_Dados=/d/"_s, u"DLL="_s + dll});
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // Starts false so the test proves that the step sets it.
    bool finalizar = false;
    const db::ConnectionParams p = ConexaoBeforeConnect(ambiente(), &finalizar);
    QVERIFY(finalizar);
    QCOMPARE(gravador.mensagens.size(), 2);
    // First which file is missing and what to do, then the suite's closing message.
    const Mensagem &qual = gravador.mensagens.first();
    QVERIFY2(qual.texto.startsWith(u"A biblioteca cliente do Firebird \""_s + dll + u"\" não foi encontrada."_s),
             qPrintable(qual.texto));
    QVERIFY(qual.texto.contains(u"chave \"DLL\" da seção [TOLM] do TOLM.INI"_s));
    QCOMPARE(qual.titulo, u"Erro na Base de Dados"_s);
    QCOMPARE(qual.icone, Icone::Erro);
    const Mensagem &m = gravador.mensagens.last();
    QCOMPARE(m.texto, kMensagemDll);
    QCOMPARE(m.titulo, u"Erro na Base de Dados"_s);
    QCOMPARE(m.icone, Icone::Erro);
    // The step goes on: the connection attempt then fails on this library.
    QCOMPARE(p.clientLibrary, dll);
    // The database path is still built from Ano and Caminho_Base_Dados despite the error.
    QCOMPARE(p.database, u"/d/ARQ2014/TOLM2014.FDB"_s);
}

void TstPastaIni::conexaoBibliotecaPorCaminho()
{
    // Loads the versioned client from the system search path. The name QLibrary reports is then
    // written as the DLL key.
    QLibrary padrao(u"fbclient"_s, u"2"_s);
    if (!padrao.load())
        QSKIP("no versioned Firebird client library on this system");
    const QString caminho = padrao.fileName();
    escreve(m_prog + u"/TOLM.INI"_s, {u"[TOLM]"_s, u"Ano=2014"_s, u"Caminho_Base_Dados=/d/"_s, u"DLL="_s + caminho});
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    bool finalizar = true;
    QCOMPARE(ConexaoBeforeConnect(ambiente(), &finalizar).clientLibrary, caminho);
    QVERIFY(!finalizar);
    QVERIFY(gravador.mensagens.isEmpty());
    // An empty library name is also expected to count as loadable once a system client is present.
    QVERIFY(bibliotecaClienteCarregavel(QString()));
}

void TstPastaIni::conexaoSemArquivo()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    try {
        // No TOLM.INI was written, so a FileError must name the exact path that was looked for.
        ConexaoBeforeConnect(ambiente());
        QFAIL("a missing configuration file must be reported");
    } catch (const FileError &e) {
        QCOMPARE(e.message(), u"Arquivo de configuração não encontrado: "_s + m_prog + u"/TOLM.INI"_s);
    }
}

void TstPastaIni::conexaoSemAno()
{
    escreve(m_prog + u"/TOLM.INI"_s, {u"[TOLM]"_s, u"Servidor=srv"_s, u"Caminho_Base_Dados=C:\\TOLM_8\\"_s});
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    try {
        ConexaoBeforeConnect(ambiente());
        QFAIL("a configuration without a year must be reported");
    } catch (const FileError &) {
        QFAIL("not a file error");
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith(u"O ano de trabalho (chave \"Ano\" da seção [TOLM]) não está informado"_s),
                 qPrintable(e.message()));
        // The message ends with the path of the file that lacks the key.
        QVERIFY(e.message().endsWith(m_prog + u"/TOLM.INI"_s));
    }
}

void TstPastaIni::pceto()
{
    const QString pastaD = m_tmp->path() + u'/';
    ParametrosPCETO p = lePCETO(pastaD);
    // Before any file exists, both fields read as empty.
    QCOMPARE(p.caminho, QString());
    QCOMPARE(p.unidade, QString());
    gravaPCETO(pastaD, u"C:\\Remessas\\São José\\"_s, 3);
    // With no file present, a new upper-case file is written with CR LF line ends. The non-ASCII
    // letters are single bytes, not UTF-8 sequences, and the unit number is written as text.
    QCOMPARE(bytes(pastaD + u"TCETOPARAM.INI"_s),
             QByteArrayLiteral("[PCETO]\r\nCAMINHO=C:\\Remessas\\S\xE3o Jos\xE9\\\r\nUNIDADE=3\r\n"));
    p = lePCETO(pastaD);
    QCOMPARE(p.caminho, u"C:\\Remessas\\São José\\"_s);
    QCOMPARE(p.unidade, u"3"_s);
}

void TstPastaIni::pcetoMantemOutrasLinhas()
{
    // The suite's own file, in lower case, with LF and a foreign section.
    const QString pastaD = m_tmp->path() + u'/';
    // The existing file has a mixed-case name, LF line ends and an unrelated section before its
    // own.
    const QString arquivo = pastaD + u"tceToParam.ini"_s;
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[outro]\nX=1\n[pceto]\nunidade=x\ncaminho=/antigo/\n; nota\n");
    f.close();
    // The section and key are found in any case.
    QCOMPARE(lePCETO(pastaD).caminho, u"/antigo/"_s);
    gravaPCETO(pastaD, u"/novo/"_s, 12);
    // Only the two values change, in place. The key order, the case, the LF line ends, the other
    // section and the ';' line are all kept.
    QCOMPARE(bytes(arquivo), QByteArrayLiteral("[outro]\nX=1\n[pceto]\nunidade=12\ncaminho=/novo/\n; nota\n"));
    // The write goes to the existing file, so no second upper-case file appears.
    QVERIFY(!QFileInfo::exists(pastaD + u"TCETOPARAM.INI"_s));
}

void TstPastaIni::pcetoPastaInexistente()
{
    const QString pastaD = m_tmp->path() + u"/ARQ2014/"_s;
    // Reading from a missing folder gives empty fields without throwing.
    QCOMPARE(lePCETO(pastaD).caminho, QString());
    // Writing there throws FileError instead of creating the folder, as the next check confirms.
    QVERIFY_THROWS_EXCEPTION(FileError, gravaPCETO(pastaD, u"/x/"_s, 0));
    QVERIFY(!QFileInfo::exists(pastaD));
}

QTEST_GUILESS_MAIN(TstPastaIni)
#include "tst_pastaini.moc"
