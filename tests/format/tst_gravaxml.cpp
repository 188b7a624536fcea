/*
 * Checks how GravaXML writes a record set as XML, either to a file in a folder or to any
 * QIODevice. It covers element naming, row filters, value encoding, error messages, cancellation
 * and record-set reset. init() gives every test slot a fresh temporary folder. The helpers build
 * Orgao record sets and read files back, and their output is compared byte for byte with the
 * expected files under the format test data. A MensageiroGravador installed through
 * MensageiroEscopo lets a test count and inspect messages. Dispositivo fails after a byte limit or
 * raises the cancel flag from inside a write.
 */
#include "base/Mensagem.h"
#include "base/LiberacaoSemEspera.h"
#include "db/RecordSet.h"
#include "format/GravaXML.h"
#include "format/LayoutXml.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

// Bytes of the expected file with this name under the format/ test data folder.
QByteArray esperado(const QString &nome)
{
    return test::arquivoDeDados(u"format/"_s + nome);
}

// Returns "<missing>" when the file cannot be opened, so a file that was never written fails the
// comparison visibly instead of matching empty expected bytes.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Value i goes to field i, so values must follow the field order given to criaRegistro; each call
// adds and posts exactly one row.
void adiciona(db::RecordSet &rs, const QList<db::Value> &valores)
{
    rs.append();
    for (int i = 0; i < valores.size(); ++i)
        rs.setValue(i, valores[i]);
    rs.post();
}

// The default of 2 gives the two fixed rows that the expected Orgao.xml holds. Any other count
// generates rows: row i gets id i mod 100, zero-padded to two digits (i=123 gives "23"), and the
// name "PREFEITURA MUNICIPAL 123". A count of 0 gives an empty set.
db::RecordSet orgao(int linhas = 2)
{
    db::RecordSet rs = criaRegistro(u"Orgao"_s, {{u"idOrgao"_s, 'S', 2}, {u"nome"_s, 'S', 255}});
    if (linhas == 2) {
        adiciona(rs, {u"01"_s, u"CAMARA MUNICIPAL"_s});
        adiciona(rs, {u"02"_s, u"PREFEITURA MUNICIPAL"_s});
    } else {
        for (int i = 0; i < linhas; ++i)
            adiciona(rs, {QString::number(i % 100).rightJustified(2, u'0'),
                          QString(u"PREFEITURA MUNICIPAL "_s + QString::number(i))});
    }
    return rs;
}

// Everything the writer gives for a record set, written to memory.
QByteArray emMemoria(db::RecordSet &rs, const QString &elemento)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // This flag is never set, so only a write error can make the call fail; "<failed>" then makes
    // any comparison fail visibly.
    Cancelamento c;
    if (!GravaXML(b, elemento, rs, c))
        return QByteArray("<failed>");
    return b.data();
}

// Accepts `limite` bytes, then fails like a full disk; may set a cancel flag
// on its first write instead.
class Dispositivo : public QIODevice {
public:
    // Opened Unbuffered so each write the writer issues reaches writeData directly and is counted
    // in escritas.
    explicit Dispositivo(qint64 limite, Cancelamento *cancelaAoGravar = nullptr)
        : m_limite(limite), m_cancela(cancelaAoGravar)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Bytes accepted so far; escritas counts the writeData calls.
    QByteArray dados;
    int escritas = 0;

protected:
    // The device is write-only, so any read reports an error.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *d, qint64 n) override
    {
        ++escritas;
        // Raised on every write; only the first one matters, since the writer stops once it sees
        // the flag.
        if (m_cancela)
            m_cancela->ativa();
        // A write crossing the limit keeps the bytes that still fit and then fails. With limite
        // 100000, 99000 stored and n 4096, 1000 bytes are appended, so dados ends exactly at the
        // limit. The English error string set here is what the writer's message is expected to
        // quote.
        if (dados.size() + n > m_limite) {
            dados.append(d, m_limite - dados.size());
            setErrorString(u"No space left on device"_s);
            return -1;
        }
        dados.append(d, n);
        return n;
    }

private:
    qint64 m_limite;
    // Not owned and may be null; when null, writes never touch a cancel flag.
    Cancelamento *m_cancela;
};

// Common start of every error message the writer shows; tests append the element name and
// "!\rErro: ".
const QString kMensagemInicio = u"Ocorreu um erro ao gerar o arquivo XML para "_s;

} // namespace

class TstGravaXML : public QObject {
    Q_OBJECT
private slots:
    void init();
    void orgao_esqueleto();
    void vazio_tresLinhas();
    void substituiArquivoExistente();
    void nomeElemento_data();
    void nomeElemento();
    void extensao_data();
    void extensao();
    void receita_filtro();
    void empenho_dataContratoVazia();
    void dataContratoEmOutroArquivo();
    void rotuloCorteEInteiro();
    void tiposEOitoBits();
    void caracteresDeControle_data();
    void caracteresDeControle();
    void falhaAoCriar_data();
    void falhaAoCriar();
    void discoCheio();
    void dispositivoFalhaAposN();
    void campoIlegivel();
    void cancelaNaEntrada();
    void cancelaEntreRegistros();
    void cancelaEntreCampos();
    void arquivoCanceladoNaoFica_data();
    void arquivoCanceladoNaoFica();
    void layout_larguraPadraoEReinicio();

private:
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh folder for every test
    QString pasta() const { return m_dir->path() + u'/'; }
};

// Qt Test runs this before each slot. Replacing the pointer deletes the previous temporary folder
// with whatever the last test left in it.
void TstGravaXML::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstGravaXML::orgao_esqueleto()
{
    // While escopo lives, messages go to gravador instead of being shown, so the tests can count
    // them.
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    db::RecordSet rs = orgao();
    QString arquivo = u"Orgao.xml"_s;
    Cancelamento c;
    QVERIFY(GravaXML(pasta(), arquivo, rs, c));
    // arquivo is passed by reference and comes back as the element name, without ".xml".
    QCOMPARE(arquivo, u"Orgao"_s);
    QCOMPARE(le(pasta() + u"Orgao.xml"_s), esperado(u"Orgao.xml"_s));
    // A successful write raises no message.
    QVERIFY(gravador.mensagens.isEmpty());
}

void TstGravaXML::vazio_tresLinhas()
{
    db::RecordSet rs = orgao(0);
    QString arquivo = u"Orgao.xml"_s;
    Cancelamento c;
    QVERIFY(GravaXML(pasta(), arquivo, rs, c));
    const QByteArray dados = le(pasta() + u"Orgao.xml"_s);
    QCOMPARE(dados, esperado(u"Orgao_vazio.xml"_s));
    // With no rows, only the declaration, the opening <Sicap> line and its closing line remain,
    // each ending in CRLF.
    QCOMPARE(dados.count("\r\n"), 3);
}

void TstGravaXML::substituiArquivoExistente()
{
    {
        QFile f(pasta() + u"Orgao.xml"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This old file is longer than the new output, so a stale tail would show in the
        // comparison if the file were not replaced whole.
        f.write(QByteArray(5000, 'x'));
    }
    db::RecordSet rs = orgao();
    QString arquivo = u"Orgao.xml"_s;
    Cancelamento c;
    QVERIFY(GravaXML(pasta(), arquivo, rs, c));
    QCOMPARE(le(pasta() + u"Orgao.xml"_s), esperado(u"Orgao.xml"_s));
}

void TstGravaXML::nomeElemento_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("elemento");
    // Only all-lower or all-upper ".xml" is removed, wherever it occurs. So "a.xml.XML.xml" gives
    // "a" and "a.xmlb.xml" gives "ab", while "Orgao.Xml" is kept whole.
    QTest::newRow("lower") << u"Orgao.xml"_s << u"Orgao"_s;
    QTest::newRow("upper") << u"Orgao.XML"_s << u"Orgao"_s;
    QTest::newRow("mixed kept") << u"Orgao.Xml"_s << u"Orgao.Xml"_s;
    QTest::newRow("mixed kept 2") << u"Orgao.xML"_s << u"Orgao.xML"_s;
    QTest::newRow("every occurrence") << u"a.xml.XML.xml"_s << u"a"_s;
    QTest::newRow("inside") << u"a.xmlb.xml"_s << u"ab"_s;
    QTest::newRow("none") << u"Orgao"_s << u"Orgao"_s;
}

void TstGravaXML::nomeElemento()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, elemento);
    QCOMPARE(NomeElemento(arquivo), elemento);
}

void TstGravaXML::extensao_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("elemento");
    QTest::newRow("upper") << u"Orgao.XML"_s << u"Orgao"_s;
    QTest::newRow("mixed") << u"Orgao.Xml"_s << u"Orgao.Xml"_s;
}

// The file keeps the name it was given; the records carry the element name.
void TstGravaXML::extensao()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, elemento);
    db::RecordSet rs = orgao();
    // Kept apart because GravaXML rewrites arquivo with the element name.
    const QString nome = arquivo;
    Cancelamento c;
    QVERIFY(GravaXML(pasta(), arquivo, rs, c));
    QCOMPARE(arquivo, elemento);
    QByteArray esperadoAqui = esperado(u"Orgao.xml"_s);
    // The expected bytes are adapted by renaming the record tags only. "Orgao.Xml" rows therefore
    // appear as <Orgao.Xml> elements in a file still named Orgao.Xml.
    esperadoAqui.replace("<Orgao>", QByteArray("<" + elemento.toLatin1() + ">"));
    esperadoAqui.replace("</Orgao>", QByteArray("</" + elemento.toLatin1() + ">"));
    QCOMPARE(le(pasta() + nome), esperadoAqui);
}

namespace {
// The revenue file leaves out rows without any realised amount.
RegrasGravacao regrasReceita()
{
    QStringList campos;
    for (const char16_t *m : {u"Janeiro", u"Fevereiro", u"Marco", u"Abril", u"Maio", u"Junho", u"Julho", u"Agosto",
                              u"Setembro", u"Outubro", u"Novembro", u"Dezembro"})
        campos << u"realizada"_s + QString::fromUtf16(m);
    // algumCampoDiferente keeps a row when any of the twelve realizada<month> fields holds a text
    // other than "0.00". The second member of RegrasGravacao is left empty here.
    return RegrasGravacao{algumCampoDiferente(campos, u"0.00"_s), {}};
}
} // namespace

void TstGravaXML::receita_filtro()
{
    QList<CampoXml> campos{{u"idReceita"_s, 'S', 4}};
    const QStringList meses{u"Janeiro"_s, u"Fevereiro"_s, u"Marco"_s, u"Abril"_s, u"Maio"_s, u"Junho"_s,
                            u"Julho"_s, u"Agosto"_s, u"Setembro"_s, u"Outubro"_s, u"Novembro"_s, u"Dezembro"_s};
    for (const QString &m : meses)
        campos.append({u"realizada"_s + m, 'S', 17});
    db::RecordSet rs = criaRegistro(u"Receita"_s, campos);
    // mes -1 matches no index, so every month gets "0.00"; otherwise only month index mes gets
    // valor.
    auto linha = [&rs](const QString &id, int mes, const QString &valor) {
        QList<db::Value> v{id};
        for (int i = 0; i < 12; ++i)
            v.append(i == mes ? valor : u"0.00"_s);
        adiciona(rs, v);
    };
    linha(u"0001"_s, -1, QString());    // all zero: left out
    linha(u"0002"_s, 11, u"0.01"_s);    // December only
    linha(u"0003"_s, 2, QString());     // an empty month counts as a value
    linha(u"0004"_s, -1, QString());    // all zero: left out
    linha(u"0005"_s, 0, u"0.0"_s);      // another text than "0.00"
    QString arquivo = u"Receita.xml"_s;
    Cancelamento c;
    QVERIFY(GravaXML(pasta(), arquivo, rs, c, regrasReceita()));
    QCOMPARE(le(pasta() + u"Receita.xml"_s), esperado(u"Receita.xml"_s));
    // The filter stays after writing; a file without a rule removes it.
    QVERIFY(rs.isFiltered());
    // Rows 0001 and 0004 are hidden, so 3 of the 5 rows stay visible.
    QCOMPARE(rs.recordCount(), 3);
    // Writing without a rule shows all 5 rows again, each as an <Outra> element.
    QVERIFY(emMemoria(rs, u"Outra"_s).count("<Outra>") == 5);
    QVERIFY(!rs.isFiltered());
}

namespace {
db::RecordSet contratos(const QString &nome)
{
    // The name passed in becomes the record element, so the same layout can be written as Empenho
    // or as Contrato.
    return criaRegistro(nome, {{u"idEmpenho"_s, 'S', 13}, {u"dataContrato"_s, 'S', 10}, {u"numeroContrato"_s, 'S', 20}});
}
} // namespace

void TstGravaXML::empenho_dataContratoVazia()
{
    db::RecordSet rs = contratos(u"Empenho"_s);
    adiciona(rs, {u"2014010000001"_s, QString(), QString()});
    adiciona(rs, {u"2014010000002"_s, u"2014-01-02"_s, u"12/2014"_s});
    QString arquivo = u"Empenho.xml"_s;
    Cancelamento c;
    // dataContrato listed in the second member of RegrasGravacao; the expected Empenho.xml records
    // how its empty value is then written.
    QVERIFY(GravaXML(pasta(), arquivo, rs, c, RegrasGravacao{{}, {u"dataContrato"_s}}));
    QCOMPARE(le(pasta() + u"Empenho.xml"_s), esperado(u"Empenho.xml"_s));
}

void TstGravaXML::dataContratoEmOutroArquivo()
{
    db::RecordSet rs = contratos(u"Contrato"_s);
    adiciona(rs, {u"2014010000001"_s, QString(), QString()});
    QString arquivo = u"Contrato.xml"_s;
    Cancelamento c;
    // The same empty date, written without that rule; Contrato.xml holds the expected result for
    // comparison.
    QVERIFY(GravaXML(pasta(), arquivo, rs, c));
    QCOMPARE(le(pasta() + u"Contrato.xml"_s), esperado(u"Contrato.xml"_s));
}

// The display label names the element; a long value is cut to the width on
// store; whole numbers are plain decimal, empty when null.
void TstGravaXML::rotuloCorteEInteiro()
{
    // The fourth member is the display label, so the field "ididUnidadeOrcamentaria" is written as
    // the element idUnidadeOrcamentaria. 'I' fields take no width.
    db::RecordSet rs = criaRegistro(u"LoaReceita"_s,
                                    {{u"idOrgao"_s, 'S', 2},
                                     {u"ididUnidadeOrcamentaria"_s, 'S', 4, u"idUnidadeOrcamentaria"_s},
                                     {u"descricao"_s, 'S', 255},
                                     {u"numeroNivelConta"_s, 'I'}});
    rs.append();
    rs.setValue(u"idOrgao", u"01"_s);
    rs.setValue(u"ididUnidadeOrcamentaria", u"0001"_s);
    rs.setValue(u"descricao", u"RECEITA TRIBUTARIA"_s);
    // The text "05" goes into an integer field; the expected file shows it as plain decimal.
    rs.setValue(u"numeroNivelConta", u"05"_s);
    rs.post();
    rs.append();
    // The second row overflows both widths ("0123" into 2 characters, "000123" into 4) and leaves
    // numeroNivelConta null, so it is written empty.
    rs.setValue(u"idOrgao", u"0123"_s);
    rs.setValue(u"ididUnidadeOrcamentaria", u"000123"_s);
    rs.setValue(u"descricao", QString(300, u'A'));
    rs.post();
    // A 300-character value is cut to the field width of 255 when stored, before the writer sees
    // it.
    QCOMPARE(rs.text(u"descricao").size(), 255);
    QString arquivo = u"LoaReceita.xml"_s;
    Cancelamento c;
    QVERIFY(GravaXML(pasta(), arquivo, rs, c));
    QCOMPARE(le(pasta() + u"LoaReceita.xml"_s), esperado(u"LoaReceita.xml"_s));
}

// Values are written as stored (no escaping); dates as yyyy-mm-dd; every
// character outside ISO-8859-1's printable range, the Windows-1252 extras
// included, becomes "?".
void TstGravaXML::tiposEOitoBits()
{
    db::RecordSet rs = criaRegistro(u"Campos"_s, {{u"texto"_s, 'S', 30}, {u"data"_s, 'D'}, {u"numero"_s, 'I'}});
    // Mixes Latin-1 letters with characters outside Latin-1, a surrogate pair and a C1 control,
    // all in one value.
    adiciona(rs, {u"ñ€“x”Ω😀\u0085é"_s, QDate(2014, 3, 5), qint64(42)});
    // XML special characters and a null date, written without escaping as the expected file
    // records.
    adiciona(rs, {u"a<b>&c \"d' \u00a0\u00ff"_s, db::Value(), qint64(-7)});
    QString arquivo = u"Campos.xml"_s;
    Cancelamento c;
    QVERIFY(GravaXML(pasta(), arquivo, rs, c));
    QCOMPARE(le(pasta() + u"Campos.xml"_s), esperado(u"Campos.xml"_s));
}

// Whatever the database holds, the file stays well-formed XML: control
// characters become blanks, at every length the writer packs differently.
void TstGravaXML::caracteresDeControle_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("curto") << QString::fromUtf16(u"a\u0001b") << u"a b"_s;
    QTest::newRow("quatro a sete") << QString::fromUtf16(u"ab\u001Bcd") << u"ab cd"_s;
    QTest::newRow("oito a dezesseis") << QString::fromUtf16(u"abcdefgh\u001Fij") << u"abcdefgh ij"_s;
    // The NUL is appended as a QChar because fromUtf16 on a bare literal stops at the first NUL.
    // The tab becomes one blank and "\r\n" becomes two, hence "CENTRAL  DO".
    QTest::newRow("longo") << u"UNIDADE"_s + QChar(0) + QString::fromUtf16(u"DE SAUDE\tCENTRAL\r\nDO MUNICIPIO")
                           << u"UNIDADE DE SAUDE CENTRAL  DO MUNICIPIO"_s;
    QTest::newRow("com acento") << QString::fromUtf16(u"sa\u00fade\u0007") << u"sa\u00fade "_s;
}

void TstGravaXML::caracteresDeControle()
{
    QFETCH(QString, valor);
    QFETCH(QString, escrito);
    db::RecordSet rs = criaRegistro(u"Unidade"_s, {{u"nome"_s, 'S', 100}});
    adiciona(rs, {valor});
    const QByteArray xml = emMemoria(rs, u"Unidade"_s);
    QXmlStreamReader r(xml);
    QString lido;
    // Reading to the end makes the reader check the whole document, not only the nome element.
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"nome"_s)
            lido = r.readElementText();
    }
    // No parse error means the output is well-formed despite the control characters in the data.
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QCOMPARE(lido, escrito);
}

void TstGravaXML::falhaAoCriar_data()
{
    QTest::addColumn<QString>("subpasta");
    QTest::addColumn<QString>("causa"); // in Portuguese, naming what is wrong
    QTest::newRow("missing folder") << u"nao/existe/"_s << u"a pasta não existe"_s;
    // Root ignores permission bits: a regular file where a folder should be.
    QTest::newRow("parent is a file") << u"arquivo.txt/"_s << u"uma parte do caminho é um arquivo, não uma pasta"_s;
    // The mkpath call in the test creates Orgao.xml as a folder under dir/, so the target name is
    // already taken by a directory.
    QTest::newRow("name is a folder") << u"dir/"_s << u"já existe uma pasta com o nome do arquivo"_s;
}

void TstGravaXML::falhaAoCriar()
{
    QFETCH(QString, subpasta);
    {
        // An empty regular file, used by the row whose path passes through arquivo.txt as if it
        // were a folder.
        QFile f(pasta() + u"arquivo.txt"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(pasta()).mkpath(u"dir/Orgao.xml"_s));
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    db::RecordSet rs = orgao();
    QString arquivo = u"Orgao.xml"_s;
    Cancelamento c;
    QVERIFY(!GravaXML(pasta() + subpasta, arquivo, rs, c));
    QCOMPARE(gravador.mensagens.size(), 1);
    const Mensagem &m = gravador.mensagens[0];
    // The message carries the element name, then "\rErro: ", the full target path and the
    // Portuguese cause in parentheses. It ends with the notice that the file is skipped, and its
    // parts are separated by \r.
    QVERIFY2(m.texto.startsWith(kMensagemInicio + u"Orgao!\rErro: "_s), qPrintable(m.texto));
    QVERIFY2(m.texto.contains(pasta() + subpasta + u"Orgao.xml"_s), qPrintable(m.texto));
    QFETCH(QString, causa);
    QVERIFY2(m.texto.contains(u"("_s + causa + u")"_s), qPrintable(m.texto));
    QVERIFY(m.texto.endsWith(u"\rArquivo será ignorado!"_s));
    QCOMPARE(m.titulo, u"VED-EV"_s);
    QCOMPARE(m.icone, Icone::Nenhum);
    // The run goes on: the next file is written.
    arquivo = u"Orgao.xml"_s;
    QVERIFY(GravaXML(pasta(), arquivo, rs, c));
    QCOMPARE(le(pasta() + u"Orgao.xml"_s), esperado(u"Orgao.xml"_s));
}

void TstGravaXML::discoCheio()
{
    // /dev/full opens normally but fails every write with "no space", which exercises a real
    // disk-full error; the test is skipped where it does not exist.
    if (!QFile::exists(u"/dev/full"_s))
        QSKIP("no /dev/full here");
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    db::RecordSet rs = orgao();
    // A name without ".xml" is kept as is, so the target is /dev/full and the element name is
    // "full".
    QString arquivo = u"full"_s;
    Cancelamento c;
    QVERIFY(!GravaXML(u"/dev/"_s, arquivo, rs, c));
    QCOMPARE(gravador.mensagens.size(), 1);
    QVERIFY2(gravador.mensagens[0].texto.startsWith(kMensagemInicio + u"full!\rErro: Falha ao gravar"_s),
             qPrintable(gravador.mensagens[0].texto));
    // The system's disk-full error is reported with a Portuguese cause.
    QVERIFY2(gravador.mensagens[0].texto.contains(u"(não há espaço livre no disco)"_s),
             qPrintable(gravador.mensagens[0].texto));
}

// A device that fails after N bytes: the message, false, and the device
// closed holding exactly what was written before the failure.
void TstGravaXML::dispositivoFalhaAposN()
{
    // 5000 rows give well over 200000 bytes, so the 100000-byte limit is hit in the middle of the
    // run.
    db::RecordSet rs = orgao(5000);
    const QByteArray completo = emMemoria(rs, u"Orgao"_s);
    QVERIFY(completo.size() > 200000);
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    Dispositivo dev(100000);
    Cancelamento c;
    QVERIFY(!GravaXML(dev, u"Orgao"_s, rs, c));
    // The writer closes the device on failure.
    QVERIFY(!dev.isOpen());
    // The bytes accepted before the error are kept exactly: the first 100000 bytes of a full
    // write.
    QCOMPARE(dev.dados, completo.left(100000));
    QCOMPARE(gravador.mensagens.size(), 1);
    // Here the device's own English error string appears unchanged inside the parentheses.
    QVERIFY2(gravador.mensagens[0].texto == kMensagemInicio
                 + u"Orgao!\rErro: Falha ao gravar o arquivo (No space left on device)\rArquivo será ignorado!"_s,
             qPrintable(gravador.mensagens[0].texto));
    // More than 100000 bytes in at most three writeData calls means the output reaches the device
    // in large blocks.
    QVERIFY2(dev.escritas <= 3, "the writer buffers its output");
}

// A rule that reads fields the record set lacks: the message names the
// field, the file keeps what was written before.
void TstGravaXML::campoIlegivel()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    // The rule reads realizadaJaneiro, which this layout lacks, so evaluating it on the first row
    // fails.
    db::RecordSet rs = criaRegistro(u"Receita"_s, {{u"idReceita"_s, 'S', 4}});
    adiciona(rs, {u"0001"_s});
    QString arquivo = u"Receita.xml"_s;
    Cancelamento c;
    QVERIFY(!GravaXML(pasta(), arquivo, rs, c, regrasReceita()));
    QCOMPARE(gravador.mensagens.size(), 1);
    QVERIFY2(gravador.mensagens[0].texto.contains(u"realizadaJaneiro"_s), qPrintable(gravador.mensagens[0].texto));
    // Only the declaration and the opening root line were written before the rule failed on the
    // first row.
    QCOMPARE(le(pasta() + u"Receita.xml"_s),
             QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n"));
}

void TstGravaXML::cancelaNaEntrada()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    db::RecordSet rs = orgao();
    QString arquivo = u"Orgao.xml"_s;
    Cancelamento c;
    // Raised before the call: nothing is created, arquivo keeps its ".xml" and no message appears,
    // since a cancel is not reported as an error.
    c.ativa();
    QVERIFY(!GravaXML(pasta(), arquivo, rs, c));
    QVERIFY(!QFile::exists(pasta() + u"Orgao.xml"_s));
    QCOMPARE(arquivo, u"Orgao.xml"_s);
    QVERIFY(gravador.mensagens.isEmpty());
}

// Cancel set while writing (here by the device's first write): the file ends
// after the last whole record, without its closing line, and is closed.
void TstGravaXML::cancelaEntreRegistros()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    db::RecordSet rs = orgao(5000);
    const QByteArray completo = emMemoria(rs, u"Orgao"_s);
    Cancelamento c;
    // The 1 GiB limit is never reached; the device raises c on its first write, so the writer sees
    // the cancel after its first block of output.
    Dispositivo dev(1 << 30, &c);
    QVERIFY(!GravaXML(dev, u"Orgao"_s, rs, c));
    QVERIFY(!dev.isOpen());
    QVERIFY(dev.dados.size() > 0 && dev.dados.size() < completo.size());
    QVERIFY(completo.startsWith(dev.dados));
    // The cut falls on a record boundary, and the root element is left unclosed.
    QVERIFY(dev.dados.endsWith("</Orgao>\r\n"));
    QVERIFY(!dev.dados.contains("</Sicap>"));
    QVERIFY(gravador.mensagens.isEmpty());
}

// A file written record by record and cancelled leaves nothing in the
// folder, also when it is large enough for a detached process to free it
// (the cancel does not wait for that); the final name never appears.
void TstGravaXML::arquivoCanceladoNaoFica_data()
{
    QTest::addColumn<qint64>("tamanho"); // bytes written before the cancel
    QTest::newRow("pequeno") << qint64(4096);
    // Exceeds kTamanhoLiberacaoSemEspera by 4096 bytes, so the cancelled file is large enough for
    // the other way of freeing it.
    QTest::newRow("grande") << kTamanhoLiberacaoSemEspera + 4096;
}

void TstGravaXML::arquivoCanceladoNaoFica()
{
    QFETCH(qint64, tamanho);
    // Lists hidden and system entries too, so any leftover temporary file would show up.
    const auto conteudo = [&] {
        return QDir(pasta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    db::RecordSet rs = orgao(1);
    Cancelamento c;
    {
        ArquivoXML arquivo(pasta(), u"Orgao.xml"_s, c);
        qint64 escritos = 0;
        // Assumes about 110 bytes per record: for 4096 the loop runs 38 times, since 37×110 = 4070
        // is still below.
        while (escritos < tamanho) {
            QVERIFY(arquivo.gravaUnico(rs));
            escritos += 110; // about one record
        }
        // The final name does not exist yet while records are being written.
        QVERIFY(!QFileInfo::exists(pasta() + u"Orgao.xml"_s));
        c.ativa();
        // After the cancel, writing a record and finishing both report failure.
        QVERIFY(!arquivo.gravaUnico(rs));
        QVERIFY(!arquivo.termina());
    }
    // Checked after the block, once arquivo has been destroyed: the folder is empty.
    QCOMPARE(conteudo(), QStringList());
}

// The flag is also tested before each field: a record cut in its middle.
void TstGravaXML::cancelaEntreCampos()
{
    QList<CampoXml> campos;
    // One record of 3000 fields of 30 characters, large enough that the first block of output ends
    // inside the record.
    for (int i = 0; i < 3000; ++i)
        campos.append({u"campo"_s + QString::number(i), 'S', 30});
    db::RecordSet rs = criaRegistro(u"Largo"_s, campos);
    QList<db::Value> valores;
    for (int i = 0; i < 3000; ++i)
        valores.append(QString(30, u'x'));
    adiciona(rs, valores);
    const QByteArray completo = emMemoria(rs, u"Largo"_s);
    Cancelamento c;
    Dispositivo dev(1 << 30, &c);
    QVERIFY(!GravaXML(dev, u"Largo"_s, rs, c));
    QVERIFY(!dev.isOpen());
    QVERIFY(dev.dados.size() < completo.size());
    QVERIFY(completo.startsWith(dev.dados));
    // The last line is a whole field line, and the record has no closing element.
    QVERIFY(dev.dados.endsWith(QByteArray("</campo" + QByteArray::number(dev.dados.count("</campo") - 1) + ">\r\n")));
    QVERIFY(dev.dados.count("</campo") < 3000);
    QVERIFY(!dev.dados.contains("</Largo>"));
    QVERIFY(!dev.dados.contains("</Sicap>"));
}

void TstGravaXML::layout_larguraPadraoEReinicio()
{
    // A field given only a name defaults to text with width 20.
    db::RecordSet rs = criaRegistro(u"X"_s, {{u"semLargura"_s}, {u"nivel"_s, 'I'}});
    QCOMPARE(rs.fields().at(0).size, 20);
    QCOMPARE(rs.fields().at(0).type, db::FieldType::Text);
    QCOMPARE(rs.fields().at(1).type, db::FieldType::Integer);
    adiciona(rs, {QString(25, u'a'), qint64(3)});
    // 25 characters stored in a width-20 field keep the first 20.
    QCOMPARE(rs.at(0, 0).toString(), QString(20, u'a'));
    adiciona(rs, {u"b"_s, qint64(0)});
    rs.setFilter([](const db::RowView &r) { return r.text(u"semLargura") == u"b"_s; });
    QCOMPARE(rs.recordCount(), 1);
    // Empties the rows and drops the filter but keeps the fields, so the record set stays active
    // and accepts new rows.
    reiniciaRegistro(rs);
    QVERIFY(rs.isActive());
    QVERIFY(!rs.isFiltered());
    QCOMPARE(rs.recordCount(), 0);
    QCOMPARE(rs.fieldCount(), 2);
    adiciona(rs, {u"c"_s, qint64(1)});
    QCOMPARE(rs.recordCount(), 1);
}

// A QCoreApplication is enough, since the writer needs no GUI.
QTEST_GUILESS_MAIN(TstGravaXML)
#include "tst_gravaxml.moc"
