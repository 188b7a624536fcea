// The pre-flight of a remittance folder: every expected file of the
// generator tests passes it, a consistent remittance is clean, and each kind
// of damage gives its line and exit code through the vedev-conferir program.
#include "conferencia/core/Conferencia.h"
#include "conferencia/core/LeituraArquivo.h"
#include "generator/run/TabelaGeradores.h"
#include "tests/conferencia/RemessaExemplo.h"
#include "tests/support/TestSupport.h"

#include <QDate>
#include <algorithm>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

// The generator tests' expected files in the source tree, with a trailing slash so relative names
// can be appended directly.
QString dadosGerador() { return test::sourceDir() + u"/tests/data/generator/"_s; }

// Returns an empty array when the file cannot be opened.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Expected files stand for the day of the run with a mark.
    return f.readAll().replace("@HOJE@", QDate::currentDate().toString(u"yyyy-MM-dd"_s).toLatin1());
}

// A failed open records the failure, returns from this helper, and lets the calling test go on.
void escreve(const QString &caminho, const QByteArray &b)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// The definition an expected file was made from: its folder ("Credor/02.xml"),
// or the element its name starts with ("Empenho_01.xml", "InfoRemessaSemCnpj.xml").
const DefinicaoArquivo *definicaoDoEsperado(const QString &relativo)
{
    const QFileInfo fi(relativo);
    // The last folder of the relative path; for a file at the top, path() is ".".
    const QString pasta = fi.path().section(u'/', -1);
    const DefinicaoArquivo *melhor = nullptr;
    for (const EntradaGerador &e : tabelaGeradores()) {
        const DefinicaoArquivo &d = e.definicao();
        if (d.arquivo == fi.fileName() || d.elemento() == pasta)
            return &d;
        if (fi.completeBaseName().startsWith(d.elemento())
            && (!melhor || d.elemento().size() > melhor->elemento().size()))
            melhor = &d;
    }
    // Names starting with MetaFiscal that matched no element fall back to MetaFiscalAnexoI.xml's
    // definition.
    if (!melhor && fi.completeBaseName().startsWith(u"MetaFiscal"_s))
        for (const EntradaGerador &e : tabelaGeradores())
            if (e.definicao().arquivo == u"MetaFiscalAnexoI.xml"_s)
                return &e.definicao();
    return melhor;
}

// codigo is -1 after a timeout or crash; linhas holds the non-empty lines of standard output only.
struct Saida {
    int codigo = -1;
    QStringList linhas;
};

// Runs vedev-conferir from VEDEV_BINARY_DIR in the environment, falling back to the build-time
// value, and waits up to 60 s. Standard error is not read.
Saida conferir(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VEDEV_BINARY_DIR", QStringLiteral(VEDEV_BINARY_DIR)) + u"/bin/vedev-conferir"_s,
            args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)};
}

} // namespace

class TstConferencia : public QObject {
    Q_OBJECT
private slots:
    void arquivosEsperadosPassam_data();
    void arquivosEsperadosPassam();
    void remessasEsperadasPassam_data();
    void remessasEsperadasPassam();
    void remessaExemploLimpa();
    void copiasDanificadas_data();
    void copiasDanificadas();
    void referenciaPorInfoRemessa();
    void pastaIlegivel();
    void relatorioPdf();
};

void TstConferencia::arquivosEsperadosPassam_data()
{
    QTest::addColumn<QString>("relativo");
    // The sort keeps row order stable. Requiring over 100 files guards against a wrong path
    // producing an empty set that would pass silently.
    QDirIterator it(dadosGerador(), {u"*.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
    QStringList todos;
    while (it.hasNext())
        todos << QDir(dadosGerador()).relativeFilePath(it.next());
    todos.sort();
    QVERIFY(todos.size() > 100);
    for (const QString &r : todos)
        QTest::newRow(qPrintable(r)) << r;
}

void TstConferencia::arquivosEsperadosPassam()
{
    QFETCH(QString, relativo);
    const DefinicaoArquivo *def = definicaoDoEsperado(relativo);
    QVERIFY2(def, qPrintable(relativo));
    QList<conferencia::Achado> achados;
    // Each expected file is read on its own against its own definition, with the @HOJE@ mark
    // already replaced by le.
    const conferencia::ArquivoLido lido = conferencia::leArquivo(def->arquivo, le(dadosGerador() + relativo), *def, achados);
    QStringList textos;
    for (const conferencia::Achado &a : achados)
        textos << a.texto();
    QVERIFY2(achados.isEmpty(), qPrintable(textos.join(u'\n')));
    QVERIFY(lido.integro);
}

void TstConferencia::remessasEsperadasPassam_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("pasta");
    // Each row pairs a reference with the folder name that carries it and the year.
    QTest::newRow("00") << u"00"_s << u"ORC_INICIAL"_s;
    QTest::newRow("01") << u"01"_s << u"BIM012014"_s;
    QTest::newRow("02") << u"02"_s << u"BIM022014"_s;
    QTest::newRow("08") << u"08"_s << u"BIM082014"_s;
}

void TstConferencia::remessasEsperadasPassam()
{
    QFETCH(QString, origem);
    QFETCH(QString, pasta);
    QTemporaryDir dir;
    const QString destino = dir.path() + u'/' + pasta;
    QDir().mkpath(destino);
    // Copies go through le, so the date marks are filled before the folder is checked.
    for (const QString &n : QDir(dadosGerador() + origem).entryList(QDir::Files))
        escreve(destino + u'/' + n, le(dadosGerador() + origem + u'/' + n));
    // The whole folder is checked in process. The reference it deduces must equal the source
    // folder's, with no finding and exit code 0.
    const conferencia::Resultado r = conferencia::conferePasta(destino);
    QVERIFY2(r.achados.isEmpty(), qPrintable(r.linhas().join(u'\n')));
    QCOMPARE(r.referencia, origem);
    QCOMPARE(r.codigoSaida(), 0);
}

void TstConferencia::remessaExemploLimpa()
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + u"/BIM012014"_s;
    test::escreveRemessaExemplo(pasta);
    const conferencia::Resultado r = conferencia::conferePasta(pasta);
    QVERIFY2(r.achados.isEmpty(), qPrintable(r.linhas().join(u'\n')));
    // naoFeitas must also be empty, so every check actually ran on the example.
    QVERIFY2(r.naoFeitas.isEmpty(), qPrintable(r.naoFeitas.join(u'\n')));
    const Saida s = conferir({pasta});
    QCOMPARE(s.codigo, 0);
    // The program's last line is the summary with the counts of errors and warnings.
    QVERIFY2(s.linhas.last().endsWith(u": 0 erro(s), 0 aviso(s)."_s), qPrintable(s.linhas.join(u'\n')));
}

void TstConferencia::copiasDanificadas_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QByteArray>("de");    // empty: the file is deleted
    QTest::addColumn<QByteArray>("para");  // replaces the first `de`
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("linha"); // a line of the output ends with it

    // Findings across files point at the record's opening line.

    const QByteArray longo(101, 'A');
    QTest::newRow("campo largo demais") << u"Orgao.xml"_s << QByteArray("PREFEITURA MUNICIPAL") << longo << 2
        << u"Orgao.xml:5: erro: registro 1, elemento nome: valor com 101 caracteres, mais que a largura 100: \""_s
               + QString(40, u'A') + u"...\""_s;
    QTest::newRow("letra num número") << u"Empenho.xml"_s << QByteArray("<idOrgao>01<") << QByteArray("<idOrgao>0l<")
        << 2 << u"Empenho.xml:4: erro: registro 1, elemento idOrgao: número \"0l\" com caracteres que não são algarismos"_s;
    QTest::newRow("data fora da forma") << u"Liquidacao.xml"_s << QByteArray("2014-01-15") << QByteArray("15/01/2014")
        << 2 << u"Liquidacao.xml:6: erro: registro 1, elemento data: data \"15/01/2014\" fora da forma aaaa-mm-dd"_s;
    QTest::newRow("valor sem duas casas") << u"Pagamento.xml"_s << QByteArray(">400.00<") << QByteArray(">400,00<")
        << 2 << u"Pagamento.xml:8: erro: registro 1, elemento valor: valor \"400,00\" não tem a forma 0.00 (ponto e duas casas decimais)"_s;
    QTest::newRow("arquivo ausente") << u"Credor.xml"_s << QByteArray() << QByteArray() << 2
        << u"Credor.xml: erro: arquivo ausente da remessa 01"_s;
    QTest::newRow("empenho inexistente") << u"Pagamento.xml"_s << QByteArray("2014010000001")
        << QByteArray("2014020000099") << 2
        << u"Pagamento.xml:3: erro: registro 1, elemento numeroEmpenho: empenho 2014020000099 não está em Empenho.xml nem é de remessa anterior"_s;
    // A commitment of an earlier year is accepted, but the trial balance
    // counts only the year's own: its payment makes the totals differ.
    QTest::newRow("pagamento de resto a pagar") << u"Pagamento.xml"_s << QByteArray("2014010000001")
        << QByteArray("2013110000007") << 2
        << u"BalanceteDespesa.xml: erro: elemento valorPago: soma no balancete 400.00, soma do período em Pagamento.xml 0.00 (diferença 400.00)"_s;
    QTest::newRow("credor inexistente") << u"Liquidacao.xml"_s << QByteArray("<idCredor>01234567000189")
        << QByteArray("<idCredor>01234567000270") << 2
        << u"Liquidacao.xml:3: erro: registro 1, elemento idCredor: credor 01234567000270 não existe em Credor.xml"_s;
    QTest::newRow("unidade de outro órgão") << u"Empenho.xml"_s << QByteArray("<idOrgao>01<")
        << QByteArray("<idOrgao>02<") << 2
        << u"Empenho.xml:3: erro: registro 1, elemento idUnidadeOrcamentaria: unidade orçamentária 0201 do órgão 02 não existe em UnidadeOrcamentaria.xml"_s;
    QTest::newRow("movimento 0,01 a mais") << u"MovimentoContabil.xml"_s << QByteArray(">400.00<")
        << QByteArray(">400.01<") << 2
        << u"BalanceteVerificacao.xml:20: erro: registro 2, elemento movimentoContaDevedora: conta 63110000000000000: débitos no balancete 400.00, em MovimentoContabil.xml 400.01 (diferença -0.01)"_s;
    // A journal file read while another workstation renumbered: an entry's
    // lines under two numbers, neither of them balanced.
    QTest::newRow("lançamento partido") << u"MovimentoContabil.xml"_s
        << QByteArray("<numeroRegistro>2</numeroRegistro>\r\n<numeroLancamento>1<")
        << QByteArray("<numeroRegistro>2</numeroRegistro>\r\n<numeroLancamento>2<") << 2
        << u"erro: registro 1, elemento numeroLancamento: lançamento 1: débitos 400.00, créditos 0.00 (diferença 400.00)"_s;
    QTest::newRow("lançamento de duas datas") << u"MovimentoContabil.xml"_s << QByteArray("2014-01-20")
        << QByteArray("2014-01-21") << 2
        << u"erro: registro 1, elemento numeroLancamento: lançamento 1 reúne linhas de datas diferentes"_s;
    QTest::newRow("receita 0,01 a menos") << u"BalanceteReceita.xml"_s << QByteArray(">50.00<") << QByteArray(">49.99<")
        << 2
        << u"BalanceteReceita.xml:3: erro: registro 1, elemento valorReceitaRealizadaBimestral: conta da receita 1112020000000000: realizada no balancete 49.99, em Receita.xml 50.00 (diferença -0.01)"_s;
    QTest::newRow("empenhado 0,01 a mais") << u"BalanceteDespesa.xml"_s << QByteArray(">1000.00<")
        << QByteArray(">1000.01<") << 2
        << u"BalanceteDespesa.xml: erro: elemento valorEmpenhado: soma no balancete 1000.01, soma do período em Empenho.xml 1000.00 (diferença 0.01)"_s;
    QTest::newRow("byte C1") << u"Credor.xml"_s << QByteArray("PAPELARIA CENTRAL") << QByteArray("PAPELARIA \x96 CENTRAL")
        << 2 << u"Credor.xml:6: erro: byte 0x96 (caractere de controle em ISO-8859-1, a codificação declarada)"_s;
    QTest::newRow("XML truncado") << u"Empenho.xml"_s << QByteArray("</Empenho>\r\n</Sicap>\r\n") << QByteArray("</Emp")
        << 2 << u"Empenho.xml:28: erro: XML mal formado: Premature end of document."_s;
    QTest::newRow("declaração UTF-8") << u"Orgao.xml"_s << QByteArray("ISO-8859-1") << QByteArray("UTF-8") << 2
        << u"Orgao.xml:1: erro: a primeira linha deve ser a declaração <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"_s;
    QTest::newRow("raiz errada") << u"Funcao.xml"_s << QByteArray("Sicap>\r\n<Funcao") << QByteArray("Remessa>\r\n<Funcao")
        << 2 << u"Funcao.xml:2: erro: elemento Remessa: a raiz do arquivo deve ser Sicap"_s;
    QTest::newRow("campo fora de ordem") << u"Funcao.xml"_s << QByteArray("<idFuncao>04</idFuncao>\r\n<nome>ADMINISTRACAO</nome>")
        << QByteArray("<nome>ADMINISTRACAO</nome>\r\n<idFuncao>04</idFuncao>") << 2
        << u"Funcao.xml:5: erro: registro 1, elemento idFuncao: elemento fora de ordem ou repetido"_s;
    QTest::newRow("período de outro bimestre") << u"InfoRemessa.xml"_s << QByteArray("<bimestre>1<")
        << QByteArray("<bimestre>2<") << 2
        << u"InfoRemessa.xml:3: erro: registro 1, elemento bimestre: \"2\" não corresponde à referência 01 da pasta"_s;
    QTest::newRow("ano de outro exercício") << u"InfoRemessa.xml"_s << QByteArray("<exercicio>2014<")
        << QByteArray("<exercicio>2013<") << 2
        << u"InfoRemessa.xml:3: erro: registro 1, elemento exercicio: \"2013\" não corresponde ao ano 2014 da pasta"_s;
    // The two extra-file rows use "+" to create a file holding only the Sicap root. They are
    // warnings alone, so the code is 1 instead of 2.
    QTest::newRow("arquivo a mais") << u"Empenhos copia.xml"_s << QByteArray("+") << QByteArray() << 1
        << u"Empenhos copia.xml: aviso: arquivo desconhecido numa remessa"_s;
    QTest::newRow("arquivo de outra remessa") << u"BemAtivoImobilizado.xml"_s << QByteArray("+") << QByteArray() << 1
        << u"BemAtivoImobilizado.xml: aviso: arquivo que a remessa 01 não leva"_s;
}

// The damage depends on de: an empty de deletes the file, "+" creates a root-only file, and
// otherwise the first occurrence of de is replaced by para. If de is absent, the test fails, which
// keeps each row in step with RemessaExemplo.h.
void TstConferencia::copiasDanificadas()
{
    QFETCH(QString, arquivo);
    QFETCH(QByteArray, de);
    QFETCH(QByteArray, para);
    QFETCH(int, codigo);
    QFETCH(QString, linha);
    QTemporaryDir dir;
    const QString pasta = dir.path() + u"/BIM012014"_s;
    test::escreveRemessaExemplo(pasta);
    const QString caminho = pasta + u'/' + arquivo;
    if (de.isEmpty()) {
        QVERIFY(QFile::remove(caminho));
    } else if (de == "+") {
        escreve(caminho, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n</Sicap>\r\n");
    } else {
        QByteArray b = le(caminho);
        const qsizetype i = b.indexOf(de);
        QVERIFY2(i >= 0, de.constData());
        b.replace(i, de.size(), para);
        escreve(caminho, b);
    }
    const Saida s = conferir({pasta});
    // A line only has to end with the expected text, so whatever precedes the file name in it is
    // ignored.
    const bool achou = std::any_of(s.linhas.cbegin(), s.linhas.cend(), [&](const QString &l) { return l.endsWith(linha); });
    QVERIFY2(achou, qPrintable(s.linhas.join(u'\n')));
    QCOMPARE(s.codigo, codigo);
}

void TstConferencia::referenciaPorInfoRemessa()
{
    // A folder renamed by hand: InfoRemessa tells the reference; --referencia overrides it.
    QTemporaryDir dir;
    const QString pasta = dir.path() + u"/remessa de janeiro"_s;
    test::escreveRemessaExemplo(pasta);
    const conferencia::Resultado r = conferencia::conferePasta(pasta);
    QCOMPARE(r.referencia, u"01"_s);
    QVERIFY2(r.achados.isEmpty(), qPrintable(r.linhas().join(u'\n')));
    // Forcing reference 02 makes InfoRemessa disagree twice: the bimester is still 1, and the
    // start date 2014-01-01 differs from 2014-03-01, the start of bimester 2.
    const Saida s = conferir({pasta, u"--referencia"_s, u"02"_s});
    QCOMPARE(s.codigo, 2);
    QVERIFY2(s.linhas.contains(u"InfoRemessa.xml:3: erro: registro 1, elemento bimestre: \"1\" não corresponde à referência 02 da pasta"_s),
             qPrintable(s.linhas.join(u'\n')));
    QVERIFY(s.linhas.contains(u"InfoRemessa.xml:3: erro: registro 1, elemento dataInicio: \"2014-01-01\" difere do início do período, 2014-03-01"_s));
}

void TstConferencia::pastaIlegivel()
{
    QTemporaryDir dir;
    // A folder that does not exist gives code 4. An empty folder can be read, but neither its name
    // nor an InfoRemessa gives a reference, so it is marked ilegivel. A single-digit --referencia
    // also gives 4.
    const Saida s = conferir({dir.path() + u"/BIM012014"_s});
    QCOMPARE(s.codigo, 4);
    const conferencia::Resultado r = conferencia::conferePasta(dir.path()); // readable, but no reference
    QVERIFY(r.ilegivel);
    QCOMPARE(r.codigoSaida(), 4);
    QCOMPARE(conferir({dir.path(), u"--referencia"_s, u"9"_s}).codigo, 4);
}

void TstConferencia::relatorioPdf()
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + u"/BIM012014"_s;
    test::escreveRemessaExemplo(pasta);
    // The missing creditor file is the report's only error, so the run ends with code 2 and the
    // PDF counts 1.
    QVERIFY(QFile::remove(pasta + u"/Credor.xml"_s));
    const QString pdf = dir.path() + u"/conferencia.pdf"_s;
    QCOMPARE(conferir({pasta, u"--relatorio"_s, pdf}).codigo, 2);
    QProcess p;
    // The external pdftotext tool turns the PDF into UTF-8 text, so the report's content can be
    // searched.
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    QVERIFY(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(texto.contains(u"Conferência da Remessa do VED/EV"_s), qPrintable(texto));
    QVERIFY(texto.contains(u"arquivo ausente da remessa 01"_s));
    QVERIFY(texto.contains(u"Erros: 1"_s));
}

QTEST_GUILESS_MAIN(TstConferencia)
#include "tst_conferencia.moc"
