// The common parts of the parameter windows: the two mode routines by kind
// and tag, the caption, Esc, "Imprimir" through the report preview, and the
// main window's parameter buttons.
#include "app/core/TDM.h"
#include "app/gui/AcoesParametros.h"
#include "app/gui/FrmPrincipal.h"
#include "base/Mensagem.h"
#include "params/core/JanelasTipos.h"
#include "params/gui/Cores.h"
#include "params/gui/FormBase.h"
#include "params/gui/FrmEdicao.h"
#include "params/gui/JanelasParametros.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace vedev;
using namespace vedev::params;
using namespace Qt::StringLiterals;

// GUI tests of the shared parameter-window behaviour, each run against a fresh temporary database.
class TstFormBase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void modosPorTipoETag();
    void legendaEBarras();
    void escCancelaNaEdicaoEFechaNaNavegacao();
    void imprimirMostraALista();
    void botoesDoPrincipal();
    void naoAbreDuranteAGeracao();

private:
    // Rebuilt in init for every test, so rows written by one test never reach another.
    std::unique_ptr<test::TempDatabase> m_db;
    // Reset in init, so a callback set by one test, such as visualizaRelatorio, does not leak into
    // the next.
    ContextoParametros m_ctx;
};

void TstFormBase::init()
{
    m_db = std::make_unique<test::TempDatabase>();
    m_ctx = ContextoParametros();
    m_ctx.conexao = &m_db->connection();
    // Two EXTRA rows are seeded. The one with TIPO_TCE 3 is the value Esc must restore, and the
    // pair yields "Registros: 2" in the printout.
    m_db->runScript(uR"(
INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (2025, 'MUNICIPIO', 1);
INSERT INTO EXTRA (EXTRA, EMPRESA, DESCRICAO, TIPO_TCE) VALUES (10, 1, 'INSS RETIDO', 3);
INSERT INTO EXTRA (EXTRA, EMPRESA, DESCRICAO, TIPO_TCE) VALUES (20, 1, 'ISS RETIDO', NULL);
)"_s);
}

void TstFormBase::modosPorTipoETag()
{
    QWidget janela;
    auto *edit = new QLineEdit(&janela);
    auto *memo = new QPlainTextEdit(&janela);
    auto *memo99 = new QPlainTextEdit(&janela);
    defineTag(memo99, 99);
    auto *combo = new QComboBox(&janela);
    combo->addItems({u"A"_s, u"B"_s});
    combo->setCurrentIndex(1);
    auto *check = new QCheckBox(&janela);
    auto *grade = new QTableView(&janela);
    auto *grade2 = new QTableView(&janela);
    defineTag(grade2, 2);
    auto *grade55 = new QTableView(&janela);
    defineTag(grade55, 55);
    auto *ok = new QPushButton(&janela);
    ok->setObjectName(u"BtnOk"_s);
    auto *acao = new QPushButton(&janela);
    auto *acao2 = new QPushButton(&janela);
    defineTag(acao2, 2);
    const auto base = [](QWidget *w) { return w->palette().color(QPalette::Base); };

    // Browse mode. Input fields and BtnOk are disabled, grids and other buttons stay enabled, tag
    // 2 inverts a control's kind, and tag 99 keeps the control out of both routines.
    DesabilitaCampos(&janela);
    QVERIFY(!edit->isEnabled());
    QCOMPARE(base(edit), kCampoDesabilitado);
    QVERIFY(!memo->isEnabled());
    QVERIFY(memo99->isEnabled()); // kept out of both routines
    QVERIFY(!combo->isEnabled());
    QCOMPARE(combo->currentIndex(), -1); // a plain list loses its choice
    QVERIFY(!check->isEnabled());
    QVERIFY(grade->isEnabled());
    QCOMPARE(base(grade), kGradeBege);
    QVERIFY(!grade2->isEnabled()); // tag 2: usable only in edit mode
    // A tag-55 grid in browse mode takes the style's button colour instead of the beige used for
    // grids.
    QCOMPARE(base(grade55), grade55->style()->standardPalette().color(QPalette::Button));
    QVERIFY(!ok->isEnabled());
    QVERIFY(acao->isEnabled());
    QVERIFY(!acao2->isEnabled()); // tag 2: the opposite of its kind

    // Edit mode is the mirror image: every control that browse mode enabled is disabled, and the
    // reverse.
    HabilitaCampos(&janela);
    QVERIFY(edit->isEnabled());
    QVERIFY(memo->isEnabled());
    QVERIFY(combo->isEnabled());
    QVERIFY(check->isEnabled());
    QVERIFY(!grade->isEnabled());
    QVERIFY(grade2->isEnabled());
    QCOMPARE(base(grade2), kGradeBege);
    QCOMPARE(base(grade55), kGradeBege);
    QVERIFY(ok->isEnabled());
    QVERIFY(!acao->isEnabled());
    QVERIFY(acao2->isEnabled());
}

void TstFormBase::legendaEBarras()
{
    TFrmEdicao w(m_ctx, definicaoExtra());
    w.show();
    QCOMPARE(w.windowTitle(), u"VED-EV (Vrs. "_s + QStringLiteral(VEDEV_VERSION) + u")"_s);
    QCOMPARE(w.BtnIncluir->text(), u"&Inserir"_s);
    QCOMPARE(w.BtnImprimir->text(), u"Im&primir"_s);
    QCOMPARE(w.BtnOk->text(), u"&Confirmar"_s);
    QCOMPARE(w.BtnCancel->text(), u"Cancela&r"_s);
    QCOMPARE(w.BtnSair->text(), u"Sair (Esc)"_s);
    QVERIFY(w.pnlBtnSair->isVisible());
    QVERIFY(!w.pnlBtnLocalizar->isVisible());
    // Every control can be named by a screen reader.
    for (QWidget *c : w.findChildren<QWidget *>()) {
        // Only push buttons, line edits and table views are checked, and hidden ones are exempt.
        if (qobject_cast<QPushButton *>(c) || qobject_cast<QLineEdit *>(c) || qobject_cast<QTableView *>(c))
            QVERIFY2(!c->accessibleName().isEmpty() || !c->isVisibleTo(&w), qPrintable(c->objectName()));
    }
}

void TstFormBase::escCancelaNaEdicaoEFechaNaNavegacao()
{
    // The recorder stays in place while the scope lives, so the final check can prove that
    // cancelling and closing raised no message.
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TFrmEdicao w(m_ctx, definicaoExtra());
    w.show();
    w.BtnAlterar->click();
    // TIPO_TCE is changed from the seeded 3 to 5, so the first Esc must discard the edit and bring
    // 3 back.
    QVERIFY(w.sessao().defineValor(u"TIPO_TCE"_s, u"5"_s));
    QTest::keyClick(&w, Qt::Key_Escape); // "Cancelar" answers Esc in edit mode
    QVERIFY(w.isVisible());
    QVERIFY(!w.modoEdicao());
    QCOMPARE(w.sessao().valor(u"TIPO_TCE"_s).toString(), u"3"_s);
    QTest::keyClick(&w, Qt::Key_Escape); // "Sair (Esc)" in browse mode
    QVERIFY(!w.isVisible());
    QVERIFY(gravador.mensagens.isEmpty());
}

void TstFormBase::imprimirMostraALista()
{
    Relatorio visto;
    int vezes = 0;
    // The preview is replaced by a capture, so no window opens. The report is stored and the
    // number of calls is counted.
    m_ctx.visualizaRelatorio = [&](const Relatorio &r, QWidget *) {
        visto = r;
        ++vezes;
    };
    TFrmEdicao w(m_ctx, definicaoExtra());
    w.show();
    w.BtnImprimir->click();
    QCOMPARE(vezes, 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"extra.pdf"_s);
    QCOMPARE(visto.gravaPdf(pdf), 1);
    QProcess p;
    // The PDF text is extracted by the external pdftotext tool, which must be on the path. -layout
    // keeps the columns, and "-" sends the text to standard output.
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    QVERIFY(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(texto.contains(u"VED-EV - Classi"_s) && texto.contains(u"da Extra"_s), qPrintable(texto)); // "fi" may come as a ligature
    QVERIFY(texto.contains(u"Tipo SICAP"_s));
    QVERIFY(texto.contains(u"INSS RETIDO"_s));
    QVERIFY(texto.contains(u"ISS RETIDO"_s));
    QVERIFY(texto.contains(u"Registros: 2"_s));
}

void TstFormBase::botoesDoPrincipal()
{
    TDM dm;
    TFrmPrincipalVEDEV2014::Opcoes o;
    const db::ConnectionParams p = m_db->params();
    // The main window connects to the temporary database instead of asking for connection details.
    o.antesDeConectar = [p] { return p; };
    // A no-op, so closing the main window does not end the test process.
    o.encerra = [](int) {};
    TFrmPrincipalVEDEV2014 principal(dm, o);
    principal.resize(1200, 800);
    principal.show();
    ContextoParametros ctx;
    ctx.conexao = &dm.Conexao;
    ctx.ambiente = test::instalacaoComTabelaReceitas(m_db->folder());
    // The callback returns false, meaning no generation is running, so every button may open its
    // window.
    ligaJanelasDeParametros(principal, ctx, [] { return false; });
    for (const QString &b : botoesDeParametros())
        QVERIFY2(principal.botao(b)->isEnabled(), qPrintable(b));
    QCOMPARE(botoesDeParametros().size(), 8); // with "Gerador XML" and "Log de Erros", all ten

    for (const QString &b : botoesDeParametros()) {
        QString nome;
        bool modal = false;
        QPoint centro;
        // The zero-delay timer is queued before the click. It fires inside the modal dialog's own
        // event loop, records the dialog, then closes it so that click() returns. Without it the
        // test would block.
        QTimer::singleShot(0, qApp, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                nome = w->objectName();
                modal = w->isModal();
                centro = w->frameGeometry().center();
                w->close();
            }
        });
        principal.botao(b)->click();
        QVERIFY2(modal, qPrintable(b));
        QVERIFY2(!nome.isEmpty(), qPrintable(b));
        // A tolerance of under 4 pixels allows for rounding when the dialog is centred on the main
        // window.
        QVERIFY2((centro - principal.frameGeometry().center()).manhattanLength() < 4, qPrintable(b));
    }
}

void TstFormBase::naoAbreDuranteAGeracao()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TDM dm;
    TFrmPrincipalVEDEV2014::Opcoes o;
    const db::ConnectionParams p = m_db->params();
    o.antesDeConectar = [p] { return p; };
    TFrmPrincipalVEDEV2014 principal(dm, o);
    principal.show();
    ContextoParametros ctx;
    ctx.conexao = &dm.Conexao;
    // The callback returns true, meaning a generation is running, so the button must refuse to
    // open its window.
    ligaJanelasDeParametros(principal, ctx, [] { return true; });
    bool abriu = false;
    // If a window opens anyway, this closes it so the test cannot hang, and abriu records the
    // failure.
    QTimer::singleShot(0, qApp, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            abriu = true;
            w->close();
        }
    });
    principal.botao(u"Tipo Unid.Orçam."_s)->click();
    QVERIFY(!abriu);
    // Exactly one message is expected: the warning that a generation is in progress, titled
    // "Atenção".
    QCOMPARE(gravador.mensagens.size(), 1);
    QCOMPARE(gravador.mensagens[0].texto, kMensagemGeracaoEmAndamento);
    QCOMPARE(gravador.mensagens[0].titulo, u"Atenção"_s);
}

QTEST_MAIN(TstFormBase)
#include "tst_formbase.moc"
