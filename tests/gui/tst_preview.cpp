// The report preview offscreen: pages rendered on the preview's printer,
// maximised at 100 %, saving as PDF, and the main window's "Log de Erros".
#include "base/Mensagem.h"
#include "report/gui/PreviewRelatorio.h"
#include "db/RecordSet.h"
#include "report/RelatorioLog.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
namespace db = vedev::db;

namespace {

// Only name and size are set; every other FieldDef member keeps its default.
db::FieldDef campo(const QString &nome, int tamanho)
{
    db::FieldDef f;
    f.name = nome;
    f.size = tamanho;
    return f;
}

// A log of `arquivos` files with one problem each.
void preencheLog(db::RecordSet &log, int arquivos)
{
    // The four columns must be defined before createDataSet, which is called before any append.
    log.setFields({campo(u"ARQUIVO"_s, 100), campo(u"TIPOERRO"_s, 30), campo(u"PROBLEMA"_s, 255),
                   campo(u"CORRECAO"_s, 255)});
    log.createDataSet();
    // Each pass appends, fills and posts one record. With arquivos = 3 the files are Arquivo0.xml
    // to Arquivo2.xml, each with problem and correction numbered the same.
    for (int i = 0; i < arquivos; ++i) {
        log.append();
        log.setValue(u"ARQUIVO", db::Value(u"Arquivo%1.xml"_s.arg(i)));
        log.setValue(u"TIPOERRO", db::Value(u"Indicativo"_s));
        log.setValue(u"PROBLEMA", db::Value(u"problema %1"_s.arg(i)));
        log.setValue(u"CORRECAO", db::Value(u"correção %1"_s.arg(i)));
        log.post();
    }
}

} // namespace

class TstPreview : public QObject {
    Q_OBJECT

private slots:
    void mostraMaximizadoEm100()
    {
        db::RecordSet log(u"CdsLog"_s);
        // Three records, and the compares below expect three pages, one per file.
        preencheLog(log, 3);
        vedev::PreviewRelatorio dlg(vedev::relatorioLog(log));
        dlg.show();
        auto *vista = dlg.findChild<QPrintPreviewWidget *>();
        QVERIFY(vista);
        // QTRY_ keeps processing events until the count reaches 3 or times out, because the pages
        // exist only after the preview has run.
        QTRY_COMPARE(dlg.paginas(), 3);
        QCOMPARE(vista->pageCount(), 3);
        // CustomZoom at factor 1.0 is the 100 % view, as opposed to fit-to-width or fit-to-page.
        QTRY_COMPARE(vista->zoomMode(), QPrintPreviewWidget::CustomZoom);
        QCOMPARE(vista->zoomFactor(), 1.0);
        QVERIFY(dlg.windowState() & Qt::WindowMaximized);
        QCOMPARE(dlg.windowTitle(), u"Log de Erros da Geração de Arquivos do VED/EV"_s);
        QVERIFY(dlg.findChild<QAction *>(u"acaoSalvarPdf"_s));
        QCOMPARE(dlg.printer()->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(dlg.printer()->pageLayout().orientation(), QPageLayout::Portrait);
    }

    void salvaPdf()
    {
        QTemporaryDir dir;
        db::RecordSet log(u"CdsLog"_s);
        preencheLog(log, 2);
        vedev::PreviewRelatorio dlg(vedev::relatorioLog(log));
        vedev::MensageiroGravador gravador;
        // The recorder takes the messages instead of a box, so no modal dialog blocks the test.
        vedev::MensageiroEscopo escopo(&gravador);
        QVERIFY(dlg.salvaPdf(dir.filePath(u"log.pdf"_s)));
        QVERIFY(QFileInfo(dir.filePath(u"log.pdf"_s)).size() > 0);
        QVERIFY(gravador.mensagens.isEmpty());
        // A folder that does not exist: an "Erro" message naming the path, no crash.
        const QString ruim = dir.filePath(u"nao/existe/log.pdf"_s);
        // The missing folders make the save fail with exactly one recorded message.
        QVERIFY(!dlg.salvaPdf(ruim));
        QCOMPARE(gravador.mensagens.size(), 1);
        QCOMPARE(gravador.mensagens[0].titulo, u"Erro"_s);
        QCOMPARE(gravador.mensagens[0].icone, vedev::Icone::Erro);
        QVERIFY(gravador.mensagens[0].texto.contains(ruim));
    }

    // Right after installation there is no saved log: only the message.
    void logDeErrosSemArquivo()
    {
        QTemporaryDir pasta;
        vedev::MensageiroGravador gravador;
        vedev::MensageiroEscopo escopo(&gravador);
        db::RecordSet cdsLog(u"CdsLog"_s);
        bool abriuJanela = false;
        // If imprimeLogSalvo opened a modal dialog, its loop would run this timer, which flags and
        // closes the dialog so the call can return.
        QTimer::singleShot(0, [&] {
            if (auto *w = QApplication::activeModalWidget()) {
                abriuJanela = true;
                w->close();
            }
        });
        vedev::imprimeLogSalvo(nullptr, pasta.path(), cdsLog);
        // With no dialog, this lets the pending timer run, so abriuJanela is settled before the
        // check.
        QCoreApplication::processEvents();
        QVERIFY(!abriuJanela);
        QCOMPARE(gravador.mensagens.size(), 1);
        QCOMPARE(gravador.mensagens[0].texto, u"Não há registros de Log!"_s);
        QCOMPARE(gravador.mensagens[0].titulo, u"Atenção"_s);
        QCOMPARE(gravador.mensagens[0].icone, vedev::Icone::Informacao);
    }

    // With a saved log: CdsLog holds it afterwards and the preview shows its pages.
    void logDeErrosComArquivo()
    {
        QTemporaryDir pasta;
        {
            db::RecordSet salvo(u"CdsLog"_s);
            preencheLog(salvo, 2);
            salvo.saveToFile(vedev::arquivoLogSalvo(pasta.path()));
        }
        vedev::MensageiroGravador gravador;
        vedev::MensageiroEscopo escopo(&gravador);
        db::RecordSet cdsLog(u"CdsLog"_s);
        // Five records versus two in the file: a count of 2 afterwards shows replacement, where
        // appending would give 7.
        preencheLog(cdsLog, 5); // what the program held before: replaced by the file
        int paginas = -1;
        QString titulo;
        std::function<void()> olha = [&] {
            auto *dlg = qobject_cast<vedev::PreviewRelatorio *>(QApplication::activeModalWidget());
            // The check retries every 20 ms until the preview is the modal widget and has rendered
            // pages.
            if (!dlg || dlg->paginas() == 0) {
                QTimer::singleShot(20, olha);
                return;
            }
            paginas = dlg->paginas();
            titulo = dlg->windowTitle();
            // reject closes the preview, which lets imprimeLogSalvo return.
            dlg->reject();
        };
        QTimer::singleShot(0, olha);
        // This call blocks while the preview is open; olha runs inside that loop.
        vedev::imprimeLogSalvo(nullptr, pasta.path(), cdsLog);
        QCOMPARE(paginas, 2);
        QCOMPARE(titulo, u"Log de Erros da Geração de Arquivos do VED/EV"_s);
        QVERIFY(gravador.mensagens.isEmpty());
        QVERIFY(cdsLog.isActive());
        QCOMPARE(cdsLog.recordCount(), 2);
    }
};

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
