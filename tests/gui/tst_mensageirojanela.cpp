// The message-box presenter: what the person sees and what the facade answers.
#include "base/gui/MensageiroJanela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace vedev;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(vedev::Icone)
Q_DECLARE_METATYPE(vedev::Botao)

namespace {

// Runs `acao` on the modal box as soon as it is shown.
void quandoAparecer(const std::function<void(QMessageBox *)> &acao)
{
    // The zero-delay timer only fires once an event loop runs, which is the box's own modal loop
    // while mostra blocks. So acao then sees the box that is showing. acao is captured by copy
    // because this function returns before the timer fires.
    QTimer::singleShot(0, qApp, [acao] {
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // activeModalWidget may be some other widget or nothing, and the cast then yields null.
        // QVERIFY2 records the failure and returns from the lambda only, so acao is never called
        // with null.
        QVERIFY2(caixa, "no message box is showing");
        acao(caixa);
    });
}

} // namespace

class TstMensageiroJanela : public QObject {
    Q_OBJECT
private slots:
    void textoTituloIcone_data();
    void textoTituloIcone();
    void botoes_data();
    void botoes();
    void escapeDaOPadrao();
    void fachadaUsaAJanela();
};

void TstMensageiroJanela::textoTituloIcone_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<Icone>("icone");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<int>("iconeQt");

    // Each lone \r becomes \n, so the doubled \r\r keeps an empty line between "linha 2" and
    // "linha 4".
    QTest::newRow("quebras \\r") << u"Ocorreram Problemas...\rlinha 2\r\rlinha 4"_s << Icone::Erro
                                 << u"Ocorreram Problemas...\nlinha 2\n\nlinha 4"_s << int(QMessageBox::Critical);
    // A \r\n pair collapses to a single \n rather than giving two breaks.
    QTest::newRow("\\r\\n vira uma quebra") << u"a\r\nb"_s << Icone::Aviso << u"a\nb"_s << int(QMessageBox::Warning);
    // Angle brackets of the range message are text, not markup.
    QTest::newRow("sinais < >") << u"O Valor do Campo  <Percentual de Consumo>  deve estar entre  <0>  e  <100%>"_s
                                << Icone::Informacao
                                << u"O Valor do Campo  <Percentual de Consumo>  deve estar entre  <0>  e  <100%>"_s
                                << int(QMessageBox::Information);
    // The tags stay as literal text because the box is plain text, and Icone::Nenhum maps to
    // NoIcon.
    QTest::newRow("sem icone") << u"<b>x</b>"_s << Icone::Nenhum << u"<b>x</b>"_s << int(QMessageBox::NoIcon);
    QTest::newRow("pergunta") << u"Sair?"_s << Icone::Pergunta << u"Sair?"_s << int(QMessageBox::Question);
}

void TstMensageiroJanela::textoTituloIcone()
{
    QFETCH(QString, texto);
    QFETCH(Icone, icone);
    QFETCH(QString, mostrado);
    QFETCH(int, iconeQt);

    MensageiroJanela janela;
    QString visto, titulo;
    // -1 is not a QMessageBox::Icon value, so the compare fails if the lambda never ran.
    int iconeVisto = -1;
    // Starting at AutoText means the final compare proves the box itself switched to PlainText.
    Qt::TextFormat formato = Qt::AutoText;
    quandoAparecer([&](QMessageBox *caixa) {
        visto = caixa->text();
        titulo = caixa->windowTitle();
        iconeVisto = caixa->icon();
        formato = caixa->textFormat();
        // Clicking Ok closes the box, so mostra returns Ok.
        caixa->button(QMessageBox::Ok)->click();
    });
    const Botao r = janela.mostra(Mensagem{texto, u"Atenção"_s, icone, Ok, Ok});
    QCOMPARE(r, Ok);
    QCOMPARE(visto, mostrado);
    QCOMPARE(titulo, u"Atenção"_s);
    QCOMPARE(iconeVisto, iconeQt);
    QCOMPARE(formato, Qt::PlainText);
}

void TstMensageiroJanela::botoes_data()
{
    QTest::addColumn<int>("botoes");
    QTest::addColumn<Botao>("padrao");
    // Rows with 0 press Return instead, which triggers the default button.
    QTest::addColumn<int>("clique"); // QMessageBox::StandardButton; 0 = Enter
    QTest::addColumn<Botao>("resposta");

    QTest::newRow("sim/nao, clica sim") << int(Sim | Nao) << Nao << int(QMessageBox::Yes) << Sim;
    QTest::newRow("sim/nao, clica nao") << int(Sim | Nao) << Sim << int(QMessageBox::No) << Nao;
    // This row and the next have the same buttons but opposite defaults, so the Return answer must
    // follow padrao.
    QTest::newRow("sim/nao, Enter = padrao nao") << int(Sim | Nao) << Nao << 0 << Nao;
    QTest::newRow("sim/nao, Enter = padrao sim") << int(Sim | Nao) << Sim << 0 << Sim;
    QTest::newRow("ok/cancelar, clica cancelar") << int(Ok | Cancelar) << Ok << int(QMessageBox::Cancel) << Cancelar;
    QTest::newRow("ok/cancelar, Enter") << int(Ok | Cancelar) << Cancelar << 0 << Cancelar;
    QTest::newRow("sim/nao/cancelar, clica cancelar") << int(Sim | Nao | Cancelar) << Sim << int(QMessageBox::Cancel)
                                                      << Cancelar;
    QTest::newRow("so ok") << int(Ok) << Ok << 0 << Ok;
}

void TstMensageiroJanela::botoes()
{
    QFETCH(int, botoes);
    QFETCH(Botao, padrao);
    QFETCH(int, clique);
    QFETCH(Botao, resposta);

    MensageiroJanela janela;
    QMessageBox::StandardButtons vistos;
    QAbstractButton *padraoVisto = nullptr;
    QMessageBox::StandardButton padraoQt = QMessageBox::NoButton;
    quandoAparecer([&](QMessageBox *caixa) {
        vistos = caixa->standardButtons();
        padraoVisto = caixa->defaultButton();
        // standardButton maps the default QAbstractButton back to the enum so it can be compared
        // with padrao.
        padraoQt = caixa->standardButton(padraoVisto);
        if (clique)
            caixa->button(QMessageBox::StandardButton(clique))->click();
        else
            QTest::keyClick(caixa, Qt::Key_Return);
    });
    const Botao r = janela.mostra(Mensagem{u"Confirma?"_s, u"Atenção"_s, Icone::Pergunta, botoes, padrao});
    QCOMPARE(r, resposta);

    QMessageBox::StandardButtons esperados;
    // Each Botao flag maps to one Qt button: Ok→Ok, Sim→Yes, Nao→No, Cancelar→Cancel. For example,
    // Sim|Nao|Cancelar expects Yes|No|Cancel.
    if (botoes & Ok) esperados |= QMessageBox::Ok;
    if (botoes & Sim) esperados |= QMessageBox::Yes;
    if (botoes & Nao) esperados |= QMessageBox::No;
    if (botoes & Cancelar) esperados |= QMessageBox::Cancel;
    QCOMPARE(vistos, esperados);
    QVERIFY(padraoVisto);
    // Any padrao other than Sim, Nao or Cancelar is expected to show Ok as the default.
    const QMessageBox::StandardButton padraoEsperado = padrao == Sim ? QMessageBox::Yes
        : padrao == Nao ? QMessageBox::No : padrao == Cancelar ? QMessageBox::Cancel : QMessageBox::Ok;
    QCOMPARE(padraoQt, padraoEsperado);
}

void TstMensageiroJanela::escapeDaOPadrao()
{
    // A box with only Ok closed by Escape answers Ok.
    MensageiroJanela janela;
    quandoAparecer([](QMessageBox *caixa) { QTest::keyClick(caixa, Qt::Key_Escape); });
    QCOMPARE(janela.mostra(Mensagem{u"x"_s, u"Erro"_s, Icone::Erro, Ok, Ok}), Ok);

    // Yes/No closed by Escape answers No, whatever the default.
    quandoAparecer([](QMessageBox *caixa) { QTest::keyClick(caixa, Qt::Key_Escape); });
    // Sim is the default here, yet Escape still answers Nao.
    QCOMPARE(janela.mostra(Mensagem{u"x"_s, u"Atenção"_s, Icone::Pergunta, Sim | Nao, Sim}), Nao);
}

void TstMensageiroJanela::fachadaUsaAJanela()
{
    MensageiroJanela janela;
    // While escopo lives, the free mostraMensagem below is expected to open its box through
    // janela, because the test's lambda finds that box.
    MensageiroEscopo escopo(&janela);
    QString visto;
    quandoAparecer([&](QMessageBox *caixa) {
        visto = caixa->windowTitle() + u'|' + caixa->text();
        caixa->button(QMessageBox::Yes)->click();
    });
    // The facade's arguments are text, title, icon, buttons and default. The \r in the text
    // reaches the box as \n, as visto shows.
    QCOMPARE(mostraMensagem(u"Deseja sair?\rConfirme"_s, u"Sair"_s, Icone::Pergunta, Sim | Nao, Nao), Sim);
    QCOMPARE(visto, u"Sair|Deseja sair?\nConfirme"_s);
}

QTEST_MAIN(TstMensageiroJanela)
#include "tst_mensageirojanela.moc"
