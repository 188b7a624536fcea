// The banded renderer and the reports built on it, read back from PDF with
// pdftotext: texts, their order, and where pages break.
#include "base/Mensagem.h"
#include "report/Relatorio.h"
#include "base/Errors.h"
#include "db/RecordSet.h"
#include "report/RelatorioLog.h"
#include "report/RelatoriosVerificacao.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using vedev::DadosRelatorio;
using vedev::Relatorio;
namespace db = vedev::db;

namespace {

// The title printed on every page of the log report. linhasCorpo drops lines equal to it.
const QString kTitulo = u"Log de Erros da Geração de Arquivos do VED/EV"_s;

// Text of every page, split on the form feeds pdftotext puts between pages.
QStringList paginasPdf(const QString &pdf)
{
    // pdftotext with -layout keeps the columns side by side; "-" sends the text to stdout. Any
    // failure, or more than 60 seconds, aborts the whole run through qFatal.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("pdftotext failed: %s", p.readAllStandardError().constData());
    // pdftotext ends each page with a form feed, so splitting leaves an empty last piece. That
    // piece is removed so the list size equals the page count.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

QString semEspacos(QString t)
{
    // Dropping all whitespace makes comparisons independent of where the layout wrapped a text or
    // how many blanks it put between columns.
    t.remove(QRegularExpression(u"\\s+"_s));
    return t;
}

// "Label   value" as pdftotext -layout writes it: one run of blanks between.
QString umEspaco(const QString &t) { return t.simplified(); }

// Builds a dataset with the four fields the log report reads. Each inner list needs one string per
// field, in the order ARQUIVO, TIPOERRO, PROBLEMA, CORRECAO, and each is stored as a text value.
DadosRelatorio dadosLog(const QList<QStringList> &linhas)
{
    DadosRelatorio d({u"ARQUIVO"_s, u"TIPOERRO"_s, u"PROBLEMA"_s, u"CORRECAO"_s});
    for (const QStringList &l : linhas) {
        QList<db::Value> v;
        for (const QString &s : l)
            v << db::Value(s);
        d.adiciona(v);
    }
    return d;
}

// Every body line of a page (title, footer and blank lines left out).
QStringList linhasCorpo(const QString &pagina)
{
    // Any line containing "Página " counts as footer and is skipped, along with blank lines and
    // the title. Kept lines are simplified, so "Problema   x" becomes "Problema x".
    QStringList r;
    for (const QString &l : pagina.split(QLatin1Char('\n'))) {
        const QString s = l.simplified();
        if (s.isEmpty() || s == kTitulo || s.contains(u"Página "_s))
            continue;
        r << s;
    }
    return r;
}

} // namespace

class TstRelatorio : public QObject {
    Q_OBJECT

private:
    // One temporary directory for the whole class, so each test's PDF needs its own file name.
    QTemporaryDir m_dir;
    QString pdf(const QString &nome) { return m_dir.filePath(nome); }

private slots:
    void initTestCase()
    {
        // The directory is removed at the end unless VEDEV_MANTER_PDF is set.
        QVERIFY(m_dir.isValid());
        // Keep the PDFs for a look: VEDEV_MANTER_PDF=1.
        if (qEnvironmentVariableIsSet("VEDEV_MANTER_PDF")) {
            m_dir.setAutoRemove(false);
            qInfo("PDFs em %s", qPrintable(m_dir.path()));
        }
    }

    // Three groups in logged order (a file name that comes back opens a new
    // group), each on its own page, texts in band order.
    void logAgrupaPorArquivoEmPaginas()
    {
        // Orgao.xml comes back after Credor.xml, so the rows form three groups and gravaPdf, which
        // returns the page count, must report 3.
        const DadosRelatorio d = dadosLog({
            {u"Orgao.xml"_s, u"Impeditivo"_s, u"Órgão sem código"_s, u"Preencha o código do órgão"_s},
            {u"Orgao.xml"_s, u"Indicativo"_s, u"Nome abreviado"_s, u"Revise o nome"_s},
            {u"Credor.xml"_s, u"Indicativo"_s, u"CPF inválido: 123"_s, u"Corrija o CPF do credor"_s},
            {u"Orgao.xml"_s, u"Indicativo"_s, u"Nome repetido"_s, u"Use nomes distintos"_s},
        });
        Relatorio r = vedev::relatorioLog(d);
        // A fixed print date keeps the expected page text stable.
        r.dataImpressao = QDate(2024, 3, 5);
        const QString arq = pdf(u"log.pdf"_s);
        QCOMPARE(r.gravaPdf(arq), 3);
        const QStringList pags = paginasPdf(arq);
        QCOMPARE(pags.size(), 3);

        const QList<QStringList> esperado = {
            {u"Arquivo: Orgao.xml"_s, u"Tipo de Erro: Impeditivo"_s, u"Problema Órgão sem código"_s,
             u"Solução Preencha o código do órgão"_s, u"Tipo de Erro: Indicativo"_s, u"Problema Nome abreviado"_s,
             u"Solução Revise o nome"_s},
            {u"Arquivo: Credor.xml"_s, u"Tipo de Erro: Indicativo"_s, u"Problema CPF inválido: 123"_s,
             u"Solução Corrija o CPF do credor"_s},
            {u"Arquivo: Orgao.xml"_s, u"Tipo de Erro: Indicativo"_s, u"Problema Nome repetido"_s,
             u"Solução Use nomes distintos"_s},
        };
        for (int p = 0; p < 3; ++p) {
            QVERIFY2(pags[p].contains(kTitulo), qPrintable(pags[p]));
            QVERIFY(pags[p].contains(u"05/03/2024"_s));
            QVERIFY(umEspaco(pags[p]).contains(u"Página %1 de 3"_s.arg(p + 1)));
            QStringList corpo = linhasCorpo(pags[p]);
            // The date stands on a line of its own. It was checked above and is dropped here so
            // only band texts are compared.
            corpo.removeAll(u"05/03/2024"_s);
            QCOMPARE(corpo, esperado[p]);
        }
    }

    // A letter in TIPOERRO prints as the type text; a file change breaks the
    // inner group even when the type stays the same.
    void logTipoPorLetra()
    {
        const DadosRelatorio d = dadosLog({
            {u"A.xml"_s, u"E"_s, u"p1"_s, u"c1"_s},
            {u"B.xml"_s, u"E"_s, u"p2"_s, u"c2"_s},
            {u"B.xml"_s, u"I"_s, u"p3"_s, u"c3"_s},
            {u"B.xml"_s, u""_s, u"p4"_s, u"c4"_s},
        });
        const QString arq = pdf(u"tipos.pdf"_s);
        QCOMPARE(vedev::relatorioLog(d).gravaPdf(arq), 2);
        const QStringList pags = paginasPdf(arq);
        QCOMPARE(linhasCorpo(pags[0]).mid(0, 2), (QStringList{u"Arquivo: A.xml"_s, u"Tipo de Erro: Impeditivo"_s}));
        const QStringList p2 = linhasCorpo(pags[1]);
        // B.xml starts a new type group even though its type E is the same as A.xml's last row.
        QCOMPARE(p2.mid(0, 2), (QStringList{u"Arquivo: B.xml"_s, u"Tipo de Erro: Impeditivo"_s}));
        QVERIFY(p2.contains(u"Tipo de Erro: Indicativo"_s));
        QVERIFY(p2.contains(u"Tipo de Erro:"_s)); // an empty type prints an empty text
        // The file header appears once for all three of B.xml's rows.
        QCOMPARE(p2.count(u"Arquivo: B.xml"_s), 1);
    }

    // Texts of the full width (255 characters) wrap inside their column and
    // push the next band down; nothing is lost.
    void logTextosLongosQuebram()
    {
        QString problema, correcao;
        // Appends "palavra0 ", "palavra1 ", … until the text reaches 250 characters, then cuts it
        // to the field's 255 and trims the trailing blank. This gives a full-width text made of
        // breakable words.
        for (int i = 0; problema.size() < 250; ++i)
            problema += u"palavra%1 "_s.arg(i);
        problema = problema.left(255).trimmed();
        for (int i = 0; correcao.size() < 250; ++i)
            correcao += u"ajuste%1 "_s.arg(i);
        correcao = correcao.left(255).trimmed();
        // Without a blank the text can wrap only inside the word.
        const QString longo = QString(120, QLatin1Char('X')); // no place to break a word
        const DadosRelatorio d = dadosLog({
            {u"Empenho.xml"_s, u"Indicativo"_s, problema, correcao},
            {u"Empenho.xml"_s, u"Indicativo"_s, longo, u"curta"_s},
        });
        const QString arq = pdf(u"longo.pdf"_s);
        QCOMPARE(vedev::relatorioLog(d).gravaPdf(arq), 1);
        const QStringList pags = paginasPdf(arq);
        const QString corpo = semEspacos(pags[0]);
        // With whitespace removed, the wrapped pieces join back into the full texts, so any lost
        // character fails the check.
        QVERIFY2(corpo.contains(u"Problema"_s + semEspacos(problema) + u"Solução"_s + semEspacos(correcao)),
                 qPrintable(pags[0]));
        QVERIFY(corpo.contains(u"Problema"_s + longo + u"Solução"_s + u"curta"_s));
        // The long texts really take several lines.
        QVERIFY2(linhasCorpo(pags[0]).size() >= 2 + 4 + 2 + 2, qPrintable(pags[0]));
    }

    // One file with more rows than a page: pages are numbered "Página X de Y",
    // the file's header is printed once, and the next file opens a new page.
    // A type group that does not fit below the previous one but fits on a page
    // is moved whole to the next page.
    void logPaginasEGruposJuntos()
    {
        // 30 Indicativo rows and 10 Impeditivo rows for one file, enough for more than a page,
        // then one row for a second file.
        QList<QStringList> linhas;
        for (int i = 0; i < 30; ++i)
            linhas.append({u"Empenho.xml"_s, u"Indicativo"_s, u"indicativo %1"_s.arg(i), u"corrige %1"_s.arg(i)});
        for (int i = 0; i < 10; ++i)
            linhas.append({u"Empenho.xml"_s, u"Impeditivo"_s, u"impeditivo %1"_s.arg(i), u"resolve %1"_s.arg(i)});
        linhas.append({u"Pagamento.xml"_s, u"Indicativo"_s, u"ultimo"_s, u"fim"_s});
        Relatorio r = vedev::relatorioLog(dadosLog(linhas));
        const QString arq = pdf(u"muitas.pdf"_s);
        const int n = r.gravaPdf(arq);
        const QStringList pags = paginasPdf(arq);
        QCOMPARE(pags.size(), n);
        QVERIFY(n >= 3);

        // Returns the first page index whose body has exactly this line, or -1 when none does.
        auto paginaDe = [&](const QString &texto) {
            for (int p = 0; p < pags.size(); ++p)
                if (linhasCorpo(pags[p]).contains(texto))
                    return p;
            return -1;
        };
        for (int p = 0; p < n; ++p)
            QVERIFY2(umEspaco(pags[p]).contains(u"Página %1 de %2"_s.arg(p + 1).arg(n)), qPrintable(pags[p]));
        // Joining all pages shows the Empenho.xml header printed only once, not repeated on the
        // following pages.
        QCOMPARE(umEspaco(pags.join(QString())).count(u"Arquivo: Empenho.xml"_s), 1);
        // Rows in logged order across pages.
        int anterior = 0;
        // Page indices never decrease along the logged order, so rows spanning pages keep their
        // order.
        for (int i = 0; i < 30; ++i) {
            const int p = paginaDe(u"Problema indicativo %1"_s.arg(i));
            QVERIFY(p >= anterior);
            anterior = p;
        }
        const int pImp = paginaDe(u"Tipo de Erro: Impeditivo"_s);
        // The Impeditivo group starts on a later page than the last Indicativo row, and all ten of
        // its solutions share that page, so the group was moved as a whole.
        QVERIFY(pImp > paginaDe(u"Problema indicativo 29"_s)); // moved, not split
        for (int i = 0; i < 10; ++i)
            QCOMPARE(paginaDe(u"Solução resolve %1"_s.arg(i)), pImp);
        const int pUlt = paginaDe(u"Arquivo: Pagamento.xml"_s);
        // The new file opens the last page and is its first body line.
        QCOMPARE(pUlt, n - 1);
        QCOMPARE(linhasCorpo(pags[pUlt]).first(), u"Arquivo: Pagamento.xml"_s);
        QVERIFY(pUlt > pImp);
        // Each row's problem and solution stay on the same page.
        for (int i = 0; i < 30; ++i)
            QCOMPARE(paginaDe(u"Solução corrige %1"_s.arg(i)), paginaDe(u"Problema indicativo %1"_s.arg(i)));
    }

    // An empty log still prints its header on one page.
    void logVazio()
    {
        const QString arq = pdf(u"vazio.pdf"_s);
        // Even with no rows, gravaPdf produces one page, with the title and no file header.
        QCOMPARE(vedev::relatorioLog(dadosLog({})).gravaPdf(arq), 1);
        const QStringList pags = paginasPdf(arq);
        QCOMPARE(pags.size(), 1);
        QVERIFY(pags[0].contains(kTitulo));
        QVERIFY(!pags[0].contains(u"Arquivo:"_s));
    }

    void campoDesconhecido()
    {
        // The report's fields are checked against the dataset when it is printed. The error names
        // TIPOERRO, and no PDF file is created.
        DadosRelatorio d({u"ARQUIVO"_s, u"PROBLEMA"_s}); // no TIPOERRO, no CORRECAO
        d.adiciona({db::Value(u"a"_s), db::Value(u"b"_s)});
        const QString arq = pdf(u"ruim.pdf"_s);
        try {
            vedev::relatorioLog(d).gravaPdf(arq);
            QFAIL("no error for a missing field");
        } catch (const vedev::DatasetError &e) {
            QVERIFY2(e.message().contains(u"Field 'TIPOERRO' not found"_s), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(arq));
    }

    // A PDF that cannot be written is a FileError naming the path.
    void pdfNaoGravavel()
    {
        // The parent directories do not exist, so the file cannot be opened for writing.
        const QString arq = m_dir.filePath(u"nao/existe/log.pdf"_s);
        try {
            vedev::relatorioLog(dadosLog({})).gravaPdf(arq);
            QFAIL("no error for an unwritable path");
        } catch (const vedev::FileError &e) {
            QVERIFY2(e.message().startsWith(u"Não foi possível gravar o relatório em \""_s + arq),
                     qPrintable(e.message()));
        }
    }

    // A failure in the middle of painting leaves an older PDF at the path whole.
    void falhaMantemPdfAntigo()
    {
        const QString antigo = pdf(u"antigo.pdf"_s);
        {
            QFile f(antigo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        Relatorio r = vedev::relatorioLog(dadosLog({{u"A.xml"_s, u"I"_s, u"p"_s, u"c"_s}}));
        // Replaces what the detail band draws with a drawing that throws while painting.
        r.detalhe[0].desenho(0, 0, 1, 1, [](QPainter &, const QRectF &) {
            throw vedev::FileError(u"falha simulada"_s);
        });
        QVERIFY_THROWS_EXCEPTION(vedev::FileError, r.gravaPdf(antigo));
        QFile f(antigo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("antigo"));
        // Exactly one file matching antigo.pdf*, hidden ones included, so no extra file is left
        // beside the old one.
        QCOMPARE(QDir(m_dir.path()).entryList({u"antigo.pdf*"_s}, QDir::Files | QDir::Hidden).size(), 1);
    }

    void valorBR_data()
    {
        // Decimal{n, s} stands for n / 10^s, e.g. {123456, 2} is 1234.56. Half values round away
        // from zero (1.2350 to 1,24 and -1.2350 to -1,24), and a negative that rounds to zero
        // prints without a sign.
        QTest::addColumn<db::Value>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("nulo") << db::Value() << QString();
        QTest::newRow("milhar") << db::Value(db::Decimal{123456, 2}) << u"1.234,56"_s;
        QTest::newRow("negativo") << db::Value(db::Decimal{-123456789, 2}) << u"-1.234.567,89"_s;
        QTest::newRow("zero") << db::Value(db::Decimal{0, 2}) << u"0,00"_s;
        QTest::newRow("centavos") << db::Value(db::Decimal{5, 2}) << u"0,05"_s;
        QTest::newRow("meio sobe") << db::Value(db::Decimal{12350, 4}) << u"1,24"_s;
        QTest::newRow("meio negativo desce") << db::Value(db::Decimal{-12350, 4}) << u"-1,24"_s;
        QTest::newRow("abaixo do meio") << db::Value(db::Decimal{12349, 4}) << u"1,23"_s;
        // 0.999… to 18 places rounds up to 1,00.
        QTest::newRow("escala 18") << db::Value(db::Decimal{999999999999999999, 18}) << u"1,00"_s;
        QTest::newRow("negativo some") << db::Value(db::Decimal{-4, 3}) << u"0,00"_s;
        QTest::newRow("escala zero") << db::Value(db::Decimal{1000, 0}) << u"1.000,00"_s;
        QTest::newRow("inteiro") << db::Value(qint64(1234567)) << u"1.234.567,00"_s;
        QTest::newRow("real") << db::Value(1234.5) << u"1.234,50"_s;
        QTest::newRow("real negativo") << db::Value(-0.5) << u"-0,50"_s;
        // The qint64 extremes print in full, so formatting does not overflow at either end.
        QTest::newRow("maximo") << db::Value(db::Decimal{std::numeric_limits<qint64>::max(), 2})
                                << u"92.233.720.368.547.758,07"_s;
        QTest::newRow("minimo") << db::Value(db::Decimal{std::numeric_limits<qint64>::min(), 2})
                                << u"-92.233.720.368.547.758,08"_s;
        // Text is read with a dot as the decimal separator.
        QTest::newRow("texto") << db::Value(u"10.5"_s) << u"10,50"_s;
    }
    void valorBR()
    {
        QFETCH(db::Value, valor);
        QFETCH(QString, texto);
        QCOMPARE(vedev::formataValorBR(valor), texto);
    }

    // Resource-link report: every label and value of a row, in band order,
    // the amount in Brazilian format.
    void relatorioVinculos()
    {
        QList<vedev::ErroVinculo> erros;
        erros.append({1234, u"01"_s, u"002"_s, u"1001000"_s, 77, u"03"_s, u"004"_s, u"1002000"_s,
                      db::Value(db::Decimal{123456, 2})});
        erros.append({99, u"05"_s, u"006"_s, u"2001"_s, 8, u"07"_s, u"008"_s, u"2002"_s,
                      db::Value(db::Decimal{-1000, 2})});
        // Two records in one report. The first number prints as EMPENHO and the fifth as FICHA,
        // and the last value is the amount.
        Relatorio r = vedev::relatorioErroVinculos(vedev::dadosErroVinculos(erros));
        const QString arq = pdf(u"vinculos.pdf"_s);
        QCOMPARE(r.gravaPdf(arq), 1);
        const QString t = umEspaco(paginasPdf(arq).at(0));
        const QStringList ordem = {
            u"ERRO DE INCONSISTÊNCIA"_s, u"PROBLEMAS NO RELACIONAMENTO DE VINCULOS"_s,
            u"EMPENHO: 1234"_s, u"VALOR: 1.234,56"_s, u"FICHA: 77"_s, u"DIFERÊNÇA:"_s,
            u"VINCULO DO EMPENHO: 01 002 RELACIONADO COM O VINCULO DO TCE: 1001000 Esses Códigos devem"_s,
            u"VINCULO DA FICHA: 03 004 RELACIONADO COM O VINCULO DO TCE: 1002000 ser iguais"_s,
            u"Os codigos relacionados com os vinculos do TCE devem ser os mesmo no vinculo do EMPENHO e no vinculo da FICHA"_s,
            u"EMPENHO: 99"_s, u"VALOR: -10,00"_s, u"FICHA: 8"_s,
            u"VINCULO DO EMPENHO: 05 006 RELACIONADO COM O VINCULO DO TCE: 2001"_s,
            u"VINCULO DA FICHA: 07 008 RELACIONADO COM O VINCULO DO TCE: 2002"_s,
        };
        // Each text is searched from the end of the previous match, so a text out of order is not
        // found.
        qsizetype pos = 0;
        for (const QString &s : ordem) {
            const qsizetype achado = t.indexOf(s, pos);
            QVERIFY2(achado >= 0, qPrintable(s + u"\n---\n"_s + t));
            pos = achado + s.size();
        }
        // The label appears once per record.
        QCOMPARE(t.count(u"DIFERÊNÇA:"_s), 2);
    }

    // Level-11 report: header, column titles, rows in order, closing text.
    void relatorioNivel11()
    {
        QList<vedev::ReceitaNivel11> rec = {
            {u"1112.04.31.01.01.01"_s, u"IRRF SOBRE RENDIMENTOS DO TRABALHO"_s, 11},
            {u"1722.01.01.01.01.02"_s, u"COTA-PARTE DO ICMS"_s, 11},
        };
        Relatorio r = vedev::relatorioReceitasNivel11(vedev::dadosReceitasNivel11(rec));
        const QString arq = pdf(u"nivel11.pdf"_s);
        QCOMPARE(r.gravaPdf(arq), 1);
        const QString t = umEspaco(paginasPdf(arq).at(0));
        const QStringList ordem = {
            u"ERRO DE INCONSISTÊNCIA"_s, u"PROBLEMAS NOS DESDOBRAMENTOS DAS CONTA DE RECEITA"_s,
            u"RECEITA DESCRIÇÃO NIVEL"_s,
            u"1112.04.31.01.01.01 IRRF SOBRE RENDIMENTOS DO TRABALHO 11"_s,
            u"1722.01.01.01.01.02 COTA-PARTE DO ICMS 11"_s,
            u"nível 11"_s,
        };
        // The same ordered search as in relatorioVinculos.
        qsizetype pos = 0;
        for (const QString &s : ordem) {
            const qsizetype achado = t.indexOf(s, pos);
            QVERIFY2(achado >= 0, qPrintable(s + u"\n---\n"_s + t));
            pos = achado + s.size();
        }
    }

    // Column titles repeat on every page of a long level-11 list.
    void nivel11VariasPaginas()
    {
        QList<vedev::ReceitaNivel11> rec;
        // Codes are zero-padded to three digits (e.g. "1000.00.00.007") so each row's code is
        // distinct.
        for (int i = 0; i < 120; ++i)
            rec.append({u"1000.00.00.%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"RECEITA %1"_s.arg(i), 11});
        const QString arq = pdf(u"nivel11b.pdf"_s);
        const int n = vedev::relatorioReceitasNivel11(vedev::dadosReceitasNivel11(rec)).gravaPdf(arq);
        QVERIFY(n >= 2);
        const QStringList pags = paginasPdf(arq);
        QCOMPARE(pags.size(), n);
        int vistos = 0;
        for (const QString &p : pags) {
            QVERIFY(umEspaco(p).contains(u"RECEITA DESCRIÇÃO NIVEL"_s));
            // The counts add to 120 across the pages, so no row is lost or printed twice.
            vistos += int(p.count(u"1000.00.00."_s));
        }
        QCOMPARE(vistos, 120);
        // The closing text comes after the last row, on the last page.
        QVERIFY(pags.last().contains(u"nível 11"_s));
    }

    // With the widest values the fields can hold, no text that does not wrap
    // runs out of its box (into its neighbour or off the page).
    void nadaTransborda()
    {
        // Used only to measure text at 300 dpi. configura must run on it before transbordamentos.
        QPdfWriter medida(m_dir.filePath(u"medida.pdf"_s));
        medida.setResolution(300);
        // Fifteen '8' characters fill the widest code field. Wide glyphs such as '8' and 'W' are
        // used for the worst case.
        const QString w15(15, QLatin1Char('8'));
        QList<vedev::ErroVinculo> erros;
        erros.append({9999999999, u"999"_s, u"999"_s, w15, 9999999999, u"999"_s, u"999"_s, w15,
                      db::Value(db::Decimal{-99999999999999, 2})});
        Relatorio vin = vedev::relatorioErroVinculos(vedev::dadosErroVinculos(erros));
        vin.configura(medida);
        QCOMPARE(vin.transbordamentos(medida), QStringList());

        QList<vedev::ReceitaNivel11> rec = {{u"8888.88.88.88.88.88.88.88"_s, QString(60, QLatin1Char('W')), 11}};
        Relatorio niv = vedev::relatorioReceitasNivel11(vedev::dadosReceitasNivel11(rec));
        niv.configura(medida);
        QCOMPARE(niv.transbordamentos(medida), QStringList());

        QList<QStringList> linhas;
        for (int i = 0; i < 60; ++i)
            linhas.append({QString(100, QLatin1Char('W')), u"Impeditivo"_s, QString(255, QLatin1Char('W')),
                           QString(255, QLatin1Char('W'))});
        Relatorio log = vedev::relatorioLog(dadosLog(linhas));
        log.configura(medida);
        // Sixty rows at full field width, with wrapped texts across pages, still give no overflow.
        QCOMPARE(log.transbordamentos(medida), QStringList());

        // The check itself sees a text wider than its box.
        log.detalhe[0].texto(u"Problema longo demais"_s, 0, 0, 5, 4);
        QCOMPARE(log.transbordamentos(medida).size(), 1);
    }

    // "Log de Erros" with no saved log: the message, and nothing loaded.
    void semLogSalvo()
    {
        vedev::MensageiroGravador gravador;
        vedev::MensageiroEscopo escopo(&gravador);
        db::RecordSet log(u"CdsLog"_s);
        QTemporaryDir vazia;
        // An empty folder has no saved log, so loading fails, shows one Informação message titled
        // "Atenção", and leaves the dataset closed.
        QVERIFY(!vedev::carregaLogSalvo(vazia.path(), log));
        QCOMPARE(gravador.mensagens.size(), 1);
        QCOMPARE(gravador.mensagens[0].texto, u"Não há registros de Log!"_s);
        QCOMPARE(gravador.mensagens[0].titulo, u"Atenção"_s);
        QCOMPARE(gravador.mensagens[0].icone, vedev::Icone::Informacao);
        QVERIFY(!log.isActive());
    }

    // The saved log read back prints the rows that were stored.
    void logSalvoImprime()
    {
        QTemporaryDir pasta;
        {
            // Written inside a block so this dataset is destroyed before the file is read back.
            db::RecordSet log(u"CdsLog"_s);
            auto campo = [](const QString &nome, int tamanho) {
                db::FieldDef f;
                f.name = nome;
                f.size = tamanho;
                return f;
            };
            log.setFields({campo(u"ARQUIVO"_s, 100), campo(u"TIPOERRO"_s, 30), campo(u"PROBLEMA"_s, 255),
                           campo(u"CORRECAO"_s, 255)});
            log.createDataSet();
            const QList<QStringList> linhas = {{u"Orgao.xml"_s, u"Impeditivo"_s, u"Sem órgão"_s, u"Cadastre"_s},
                                               {u"Unidade.xml"_s, u"Indicativo"_s, u"Sem nome"_s, u"Informe"_s}};
            for (const QStringList &l : linhas) {
                log.append();
                for (int c = 0; c < 4; ++c)
                    log.setValue(c, db::Value(l[c]));
                log.post();
            }
            // The file goes where arquivoLogSalvo puts it, the same place carregaLogSalvo reads
            // from.
            log.saveToFile(vedev::arquivoLogSalvo(pasta.path()));
        }
        vedev::MensageiroGravador gravador;
        vedev::MensageiroEscopo escopo(&gravador);
        db::RecordSet cdsLog(u"CdsLog"_s);
        QVERIFY(vedev::carregaLogSalvo(pasta.path(), cdsLog));
        // A successful load shows no message.
        QVERIFY(gravador.mensagens.isEmpty());
        QVERIFY(cdsLog.isActive());
        QCOMPARE(cdsLog.recordCount(), 2);
        const QString arq = pdf(u"salvo.pdf"_s);
        // The two rows name different files, so each is printed on its own page.
        QCOMPARE(vedev::relatorioLog(cdsLog).gravaPdf(arq), 2);
        const QStringList pags = paginasPdf(arq);
        QCOMPARE(linhasCorpo(pags[0]).mid(0, 3), (QStringList{u"Arquivo: Orgao.xml"_s, u"Tipo de Erro: Impeditivo"_s,
                                                              u"Problema Sem órgão"_s}));
        QCOMPARE(linhasCorpo(pags[1]).mid(0, 3), (QStringList{u"Arquivo: Unidade.xml"_s, u"Tipo de Erro: Indicativo"_s,
                                                              u"Problema Sem nome"_s}));
    }
};

QTEST_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
