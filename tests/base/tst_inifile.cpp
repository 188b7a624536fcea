// The configuration-file reader/writer: values verbatim, names in any case,
// other lines kept byte for byte, refused writes leave the file intact.
#include "base/IniFile.h"
#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vedev;
using namespace Qt::StringLiterals;

namespace {

// Returns a marker instead of failing, so an unreadable file shows up as a visible mismatch
// against the expected bytes.
QByteArray leBytes(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<ilegível>");
    return f.readAll();
}

// Writes raw bytes, so each test controls line endings and encoding exactly; the size check
// confirms every byte was written.
void gravaBytes(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dados), dados.size());
}

// A file as the suite writes it on Windows: CRLF, backslashes, accents in Windows-1252.
const QByteArray kTolm = QByteArrayLiteral(
    "; configura\xE7\xE3o do TOLM\r\n"
    "[TOLM]\r\n"
    "Ano=2014\r\n"
    "Servidor=srv\r\n"
    "Caminho_Base_Dados=C:\\TOLM_8\\\r\n"
    "Diretorio_Servidor=\\\\srv\\tolm_8\\Jo\xE3o Pessoa\\\r\n"
    "DLL=\r\n"
    "\r\n"
    "[OUTRA]\r\n"
    "Chave = valor com espa\xE7o  \r\n");

} // namespace

// Each test writes raw bytes, calls the reader or writer, and then compares the values returned or
// the exact bytes on disk.
class TstIniFile : public QObject {
    Q_OBJECT
private slots:
    // A fresh folder per test function and row.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    void leitura_data();
    void leitura();
    void semAlteracaoGravaOsMesmosBytes_data();
    void semAlteracaoGravaOsMesmosBytes();
    void gravacao_data();
    void gravacao();
    void arquivoInexistente();
    void arquivoIlegivel();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void valorNaoGravavel_data();
    void valorNaoGravavel();

private:
    // A path in this row's temporary folder, TOLM.INI unless another name is given.
    QString arquivo(const QString &nome = u"TOLM.INI"_s) const { return m_tmp->filePath(nome); }
    QString pasta() const { return m_tmp->path(); }
    std::unique_ptr<QTemporaryDir> m_tmp;
};

// Each row holds the file's bytes, the section, the key, the default, and the value expected back.
void TstIniFile::leitura_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("backslashes verbatim") << kTolm << u"TOLM"_s << u"Caminho_Base_Dados"_s << QString()
                                          << u"C:\\TOLM_8\\"_s;
    QTest::newRow("UNC and accent") << kTolm << u"TOLM"_s << u"Diretorio_Servidor"_s << QString()
                                    << u"\\\\srv\\tolm_8\\João Pessoa\\"_s;
    // Section and key names match without regard to case, while values come back as written.
    QTest::newRow("names in any case") << kTolm << u"tolm"_s << u"ANO"_s << QString() << u"2014"_s;
    // Blanks around the name and the value are dropped; the blank inside the value stays.
    QTest::newRow("blanks around name and value") << kTolm << u"outra"_s << u"chave"_s << QString()
                                                  << u"valor com espaço"_s;
    QTest::newRow("missing key gives default") << kTolm << u"TOLM"_s << u"SO_Servidor"_s << u"WINDOWS"_s
                                               << u"WINDOWS"_s;
    // A key that is present with an empty value gives empty, not the default.
    QTest::newRow("empty value is not missing") << kTolm << u"TOLM"_s << u"DLL"_s << u"gds32.DLL"_s << QString();
    // Keys are looked up only inside the named section.
    QTest::newRow("key of another section") << kTolm << u"OUTRA"_s << u"Ano"_s << u"x"_s << u"x"_s;
    QTest::newRow("missing section") << kTolm << u"PCETO"_s << u"CAMINHO"_s << QString() << QString();
    QTest::newRow("LF only") << QByteArrayLiteral("[A]\nk=C:\\x\\\n") << u"a"_s << u"K"_s << QString()
                             << u"C:\\x\\"_s;
    QTest::newRow("no final line break") << QByteArrayLiteral("[A]\r\nk=1") << u"A"_s << u"k"_s << QString()
                                         << u"1"_s;
    // With duplicates, the first matching section ([A] before [a]) and the first key in it win.
    QTest::newRow("first section and key win")
        << QByteArrayLiteral("[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n") << u"A"_s << u"k"_s << QString() << u"1"_s;
    // A line starting with ";" is skipped even when it looks like a key.
    QTest::newRow("comment is not a key") << QByteArrayLiteral("[A]\r\n;k=1\r\nk=2\r\n") << u"A"_s << u"k"_s
                                          << QString() << u"2"_s;
    // Only ordinary blanks are trimmed; the no-break space at the end stays.
    QTest::newRow("no-break space kept") << QByteArrayLiteral("[A]\r\nk=a\xA0\r\n") << u"A"_s << u"k"_s << QString()
                                         << u"a\u00A0"_s;
    // Bytes are decoded as Windows-1252, so these high bytes give the characters shown rather than
    // Latin-1 control codes.
    QTest::newRow("Windows-1252 beyond Latin-1") << QByteArrayLiteral("[A]\r\nk=\x80 \x93x\x94\r\n") << u"A"_s
                                                 << u"k"_s << QString() << u"€ “x”"_s;
    // Quotes are not stripped from values.
    QTest::newRow("quotes kept") << QByteArrayLiteral("[A]\r\nk=\"C:\\a b\\\"\r\n") << u"A"_s << u"k"_s << QString()
                                 << u"\"C:\\a b\\\""_s;
    // A UTF-8 byte-order mark before the first section does not hide [A].
    QTest::newRow("UTF-8 mark before first section") << QByteArrayLiteral("\xEF\xBB\xBF[A]\r\nk=1\r\n") << u"A"_s
                                                     << u"k"_s << QString() << u"1"_s;
}

void TstIniFile::leitura()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, padrao);
    QFETCH(QString, esperado);
    gravaBytes(arquivo(), conteudo);
    QCOMPARE(leValorIni(arquivo(), secao, chave, padrao), esperado);
    // existia is true here because the file was written just before.
    QVERIFY(IniFile::carrega(arquivo()).existia());
}

void TstIniFile::semAlteracaoGravaOsMesmosBytes_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::newRow("CRLF with accents") << kTolm;
    // Mixed endings, no final break, a junk line and unusual high bytes: anything a
    // decode-and-encode round trip could alter.
    QTest::newRow("mixed endings, no final break") << QByteArrayLiteral("[A]\nk=1\r\n\r\n  junk line\n[B]\nz=\x81\x8D\x8F\x90\x9D");
    QTest::newRow("empty") << QByteArray();
}

// Loading and writing without changes must reproduce the file byte for byte, the empty file
// included.
void TstIniFile::semAlteracaoGravaOsMesmosBytes()
{
    QFETCH(QByteArray, conteudo);
    gravaBytes(arquivo(), conteudo);
    const IniFile ini = IniFile::carrega(arquivo());
    QCOMPARE(ini.conteudo(), conteudo);
    ini.grava();
    QCOMPARE(leBytes(arquivo()), conteudo);
}

// Each row holds the original bytes, the section, key and value to write, and the whole file
// expected afterwards.
void TstIniFile::gravacao_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("esperado");

    QByteArray trocado = kTolm;
    // The accented letter is written as a single Windows-1252 byte; every other byte stays as it
    // was.
    trocado.replace("Caminho_Base_Dados=C:\\TOLM_8\\", "Caminho_Base_Dados=E:\\Sa\xFA" "de\\");
    QTest::newRow("one line changed, accent in Windows-1252")
        << kTolm << u"tolm"_s << u"caminho_base_dados"_s << u"E:\\Saúde\\"_s << trocado;

    // A new key goes after the section's last key line, ahead of the blank line before the next
    // section.
    QByteArray comChave = kTolm;
    comChave.replace("DLL=\r\n", "DLL=\r\nTERMINAL_SERVICES=S\r\n");
    QTest::newRow("key added after the section's last line")
        << kTolm << u"TOLM"_s << u"TERMINAL_SERVICES"_s << u"S"_s << comChave;

    // A missing section is appended at the end, with the file's CRLF endings.
    QTest::newRow("section added at the end")
        << kTolm << u"PCETO"_s << u"CAMINHO"_s << u"C:\\Remessa\\"_s
        << kTolm + QByteArrayLiteral("[PCETO]\r\nCAMINHO=C:\\Remessa\\\r\n");

    // Added lines follow the file's own line ending, so an LF file stays LF.
    QTest::newRow("LF file stays LF")
        << QByteArrayLiteral("[A]\nk=1\n[B]\nz=2\n") << u"A"_s << u"n"_s << u"3"_s
        << QByteArrayLiteral("[A]\nk=1\nn=3\n[B]\nz=2\n");

    // A last line without a break is given one before the new section is added.
    QTest::newRow("last line without break")
        << QByteArrayLiteral("[A]\r\nk=1") << u"B"_s << u"x"_s << u"y"_s
        << QByteArrayLiteral("[A]\r\nk=1\r\n[B]\r\nx=y\r\n");

    // The line keeps its own spelling and its blanks before and around "="; only the value is
    // replaced, and the old trailing blanks go with it.
    QTest::newRow("file's spelling and blanks kept")
        << QByteArrayLiteral("[A]\r\n  Chave =  velho  \r\nz=1\r\n") << u"A"_s << u"CHAVE"_s << u"novo"_s
        << QByteArrayLiteral("[A]\r\n  Chave =  novo\r\nz=1\r\n");

    // Only the key in the named section changes; the same key in [B] stays 1.
    QTest::newRow("same key in another section untouched")
        << QByteArrayLiteral("[B]\r\nk=1\r\n[A]\r\nk=2\r\n") << u"A"_s << u"k"_s << u"9"_s
        << QByteArrayLiteral("[B]\r\nk=1\r\n[A]\r\nk=9\r\n");

    // An empty file gets CRLF endings.
    QTest::newRow("new file uses CRLF")
        << QByteArray() << u"PCETO"_s << u"UNIDADE"_s << u"3"_s << QByteArrayLiteral("[PCETO]\r\nUNIDADE=3\r\n");
}

void TstIniFile::gravacao()
{
    QFETCH(QByteArray, original);
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(QByteArray, esperado);
    gravaBytes(arquivo(), original);
    gravaValorIni(arquivo(), secao, chave, valor);
    QCOMPARE(leBytes(arquivo()), esperado);
    // Reading back checks that the written value returns unchanged.
    QCOMPARE(leValorIni(arquivo(), secao, chave), valor);
}

void TstIniFile::arquivoInexistente()
{
    const QString caminho = arquivo(u"NAOEXISTE.INI"_s);
    const IniFile ini = IniFile::carrega(caminho);
    QVERIFY(!ini.existia());
    QCOMPARE(ini.valor(u"TOLM"_s, u"SO_Servidor"_s, u"WINDOWS"_s), u"WINDOWS"_s);
    QCOMPARE(ini.valor(u"TOLM"_s, u"Ano"_s), QString());
    QVERIFY(!QFile::exists(caminho)); // reading creates nothing

    // Writing to a missing file creates it, with CRLF endings.
    gravaValorIni(caminho, u"PCETO"_s, u"CAMINHO"_s, u"/tmp/x/"_s);
    QCOMPARE(leBytes(caminho), QByteArrayLiteral("[PCETO]\r\nCAMINHO=/tmp/x/\r\n"));
}

void TstIniFile::arquivoIlegivel()
{
    // A folder where the file should be: exists, cannot be read.
    QVERIFY(QDir(pasta()).mkdir(u"TOLM.INI"_s));
    try {
        IniFile::carrega(arquivo());
        QFAIL("an unreadable file must not read as empty");
    } catch (const FileError &e) {
        QCOMPARE(e.message(), u"Não foi possível ler o arquivo de configuração: "_s + arquivo());
    }
    // The one-call reader also raises FileError instead of returning the default.
    QVERIFY_THROWS_EXCEPTION(FileError, leValorIni(arquivo(), u"TOLM"_s, u"Ano"_s));
}

// Two causes of a refused write: a read-only file, and a path whose folders do not exist.
void TstIniFile::gravacaoRecusada_data()
{
    QTest::addColumn<bool>("somenteLeitura");
    QTest::newRow("read-only file") << true;
    QTest::newRow("missing folder") << false;
}

void TstIniFile::gravacaoRecusada()
{
    QFETCH(bool, somenteLeitura);
    QString caminho = arquivo();
    if (somenteLeitura) {
        gravaBytes(caminho, kTolm);
        QVERIFY(QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else {
        caminho = m_tmp->filePath(u"nao/existe/TCETOPARAM.INI"_s);
    }

    // Loading a missing path succeeds; only grava fails.
    IniFile ini = IniFile::carrega(caminho);
    ini.defineValor(u"TOLM"_s, u"Ano"_s, u"2015"_s);
    try {
        ini.grava();
        QFAIL("a refused write must raise FileError");
    } catch (const FileError &e) {
        // The message names the path exactly as it was given.
        QCOMPARE(e.message(), u"Não foi possível gravar o arquivo de configuração: "_s + caminho);
    }
    if (somenteLeitura) {
        // A refused write leaves the original bytes untouched.
        QCOMPARE(leBytes(caminho), kTolm);
        // No temporary file left beside it either.
        QCOMPARE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{u"TOLM.INI"_s});
        // The one-call writer fails the same way and leaves the file unchanged as well.
        QVERIFY_THROWS_EXCEPTION(FileError, gravaValorIni(caminho, u"TOLM"_s, u"Ano"_s, u"2016"_s));
        QCOMPARE(leBytes(caminho), kTolm);
    } else {
        // Writing does not create missing folders.
        QVERIFY(!QFileInfo::exists(caminho));
    }
}

// Values that must be refused: a character Windows-1252 cannot encode, and a line break that would
// put a new [X] section line into the file.
void TstIniFile::valorNaoGravavel_data()
{
    QTest::addColumn<QString>("valor");
    QTest::newRow("outside Windows-1252") << u"C:\\日本\\"_s;
    QTest::newRow("line break") << u"C:\\a\r\n[X]"_s;
}

void TstIniFile::valorNaoGravavel()
{
    QFETCH(QString, valor);
    gravaBytes(arquivo(), kTolm);
    // The value is refused before anything is written, so the file keeps its bytes.
    QVERIFY_THROWS_EXCEPTION(FileError, gravaValorIni(arquivo(), u"TOLM"_s, u"Caminho_Base_Dados"_s, valor));
    QCOMPARE(leBytes(arquivo()), kTolm);
}

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
