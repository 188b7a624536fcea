// The main window on a real database: start-up, connection failure, "Sair",
// the side-margin rule, the navigation buttons and the wait window.
#include "app/core/LinhaDeComando.h"
#include "base/Mensagem.h"
#include "app/core/TDM.h"
#include "base/gui/FrmAguardeVista.h"
#include "base/gui/Letreiro.h"
#include "app/gui/FrmPrincipal.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vedev;
using namespace Qt::StringLiterals;

// Builds the main window against one database that all the tests share. Tests that check messages
// or exit codes clear the recorded codes first.
class TstFrmPrincipal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mostraAnoECliente();
    void caminhoErradoEncerra();
    void legenda_data();
    void legenda();
    void modoDebug_data();
    void modoDebug();
    void margens_data();
    void margens();
    void sair();
    void abreDuasVezesDaUmaJanela();
    void falhaAoAbrirLiberaTudo();
    void botoesNaOrdem();
    void janelaAguarde();
    void conexaoSemResposta();
    void letreiroLegivel();

private:
    // The database is created once in initTestCase() and holds only the CADCLI row that
    // mostraAnoECliente reads.
    std::unique_ptr<test::TempDatabase> m_db;
    // Builds the window's options so that it connects to the test database and reports an exit
    // instead of ending the process.
    TFrmPrincipalVEDEV2014::Opcoes opcoes(bool debug = false);
    // Every exit code the window requests is appended here. Tests that read the list clear it
    // first, because the list lives as long as the test object.
    QList<int> m_encerramentos;
};

void TstFrmPrincipal::initTestCase()
{
    m_db = std::make_unique<test::TempDatabase>();
    m_db->exec(u"INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (2025, 'MUNICÍPIO DE PORTO NACIONAL', 1)"_s);
}

TFrmPrincipalVEDEV2014::Opcoes TstFrmPrincipal::opcoes(bool debug)
{
    TFrmPrincipalVEDEV2014::Opcoes o;
    o.debug = debug;
    const db::ConnectionParams p = m_db->params();
    // The parameters are captured by value, so each window gets its own copy.
    o.antesDeConectar = [p] { return p; };
    // The process keeps running after the window asks to exit; the code is only recorded.
    o.encerra = [this](int codigo) { m_encerramentos.append(codigo); };
    return o;
}

void TstFrmPrincipal::mostraAnoECliente()
{
    MensageiroGravador gravador;
    // While this scope lives, messages go to the recorder, which the test reads back instead of
    // showing dialogs.
    MensageiroEscopo escopo(&gravador);
    m_encerramentos.clear();
    TDM dm;
    TFrmPrincipalVEDEV2014 w(dm, opcoes());
    w.show();
    QVERIFY(w.conectado());
    QCOMPARE(w.Exerc->text(), u"Ex: 2025"_s);
    QCOMPARE(w.Scliente->text(), u"MUNICÍPIO DE PORTO NACIONAL"_s);
    QVERIFY(gravador.mensagens.isEmpty());
    QVERIFY(m_encerramentos.isEmpty());
}

void TstFrmPrincipal::caminhoErradoEncerra()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    m_encerramentos.clear();
    TDM dm;
    auto o = opcoes();
    o.antesDeConectar = [] {
        db::ConnectionParams p;
        // A path that exists nowhere, so the connection fails at start-up.
        p.database = u"/nao/existe/ARQ2025/TOLM2025.FDB"_s;
        return p;
    };
    TFrmPrincipalVEDEV2014 w(dm, o);
    w.show();
    QVERIFY(!w.conectado());
    QVERIFY(!gravador.mensagens.isEmpty());
    // The last message is the final notice; the first one, read below, explains the cause.
    const Mensagem &ultima = gravador.mensagens.constLast();
    QCOMPARE(ultima.texto, u"Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!"_s);
    QCOMPARE(ultima.titulo, u"Erro"_s);
    QCOMPARE(ultima.icone, Icone::Erro);
    // The window asks to exit exactly once, with a nonzero code.
    QCOMPARE(m_encerramentos.size(), 1);
    QVERIFY(m_encerramentos.constFirst() != 0);
    QCOMPARE(w.Exerc->text(), QString()); // the client record is not read
    // What happened and what to do come first, in Portuguese; the engine's text after.
    const QString causa = gravador.mensagens.constFirst().texto;
    QVERIFY2(causa.startsWith(u"A base de dados /nao/existe/ARQ2025/TOLM2025.FDB não foi encontrada."_s), qPrintable(causa));
    // The TOLM.INI hint must come before the database engine's own text.
    QVERIFY(causa.indexOf(u"TOLM.INI"_s) < causa.indexOf(u"Mensagem do Firebird"_s));
}

void TstFrmPrincipal::legenda_data()
{
    QTest::addColumn<bool>("debug");
    QTest::newRow("normal") << false;
    QTest::newRow("design") << true;
}

void TstFrmPrincipal::legenda()
{
    QFETCH(bool, debug);
    TDM dm;
    TFrmPrincipalVEDEV2014 w(dm, opcoes(debug));
    // The running executable stands for the suite's VEDEV2014.EXE.
    QVERIFY(w.windowTitle().startsWith(u"TOLM 8.0 - MÓDULO VED-EV - Atualizado dia "_s));
    QVERIFY(w.windowTitle().contains(u" - Versão: "_s + QStringLiteral(VEDEV_VERSION)));
    // The " (Debug)" suffix is present exactly when debug mode is on.
    QCOMPARE(w.windowTitle().endsWith(u" (Debug)"_s), debug);
    QCOMPARE(w.VRS->text(), u"Vrs: "_s + QStringLiteral(VEDEV_VERSION));
}

void TstFrmPrincipal::modoDebug_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("debug");
    // Debug mode is on only when the second argument after the program name is "design" in lower
    // case; the other rows show that the same word first, or in capitals, does not count.
    QTest::newRow("segundo parametro") << QStringList{u"vedev"_s, u"x"_s, u"design"_s} << true;
    QTest::newRow("primeiro e unico") << QStringList{u"vedev"_s, u"design"_s} << false;
    QTest::newRow("maiusculas") << QStringList{u"vedev"_s, u"x"_s, u"DESIGN"_s} << false;
    QTest::newRow("sem parametros") << QStringList{u"vedev"_s} << false;
}

void TstFrmPrincipal::modoDebug()
{
    QFETCH(QStringList, args);
    QFETCH(bool, debug);
    QCOMPARE(vedev::modoDebug(args), debug);
}

void TstFrmPrincipal::margens_data()
{
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("lado");
    // Each side margin is half of the width beyond 1024, with a half rounded up. For example,
    // (1280 − 1024) / 2 = 128 and (1025 − 1024) / 2 = 0.5, which becomes 1.
    QTest::newRow("1280") << 1280 << 128;
    QTest::newRow("1025: a half goes up") << 1025 << 1;
    QTest::newRow("1024") << 1024 << 0;
    QTest::newRow("1600") << 1600 << 288;
}

void TstFrmPrincipal::margens()
{
    QFETCH(int, largura);
    QFETCH(int, lado);
    TDM dm;
    TFrmPrincipalVEDEV2014 w(dm, opcoes());
    w.show();
    w.resize(largura, 700);
    // The resize may not take effect at once, so the check waits for the new width before the
    // margins are measured.
    QTRY_COMPARE(w.width(), largura);
    QCOMPARE(w.PLeft->width(), lado);
    QCOMPARE(w.PRight->width(), lado);
}

void TstFrmPrincipal::sair()
{
    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    TDM dm;
    TFrmPrincipalVEDEV2014 w(dm, opcoes());
    w.show();
    QPointer<QWidget> filha;
    w.ABRE(filha);
    QVERIFY(filha);
    // The central panel is hidden while a child window is open.
    QVERIFY(!w.PCenter->isVisible());

    // With a child open, "Sair" closes it and asks nothing.
    w.SpeedButton1Click();
    // The child may be destroyed only after control returns to the event loop, so the check waits
    // for the guarded pointer to clear.
    QTRY_VERIFY(filha.isNull());
    QVERIFY(gravador.mensagens.isEmpty());
    QTRY_VERIFY(w.PCenter->isVisible());

    // Then it asks; No (the default) keeps the program.
    w.SpeedButton1Click();
    QCOMPARE(gravador.mensagens.size(), 1);
    const Mensagem &m = gravador.mensagens.constFirst();
    QCOMPARE(m.texto, u"Deseja Finalizar o Módulo VED-EV?"_s);
    QCOMPARE(m.titulo, u"Atenção"_s);
    QCOMPARE(m.botoes, int(Sim | Nao));
    QCOMPARE(m.padrao, Nao);
    QVERIFY(w.isVisible());

    // The recorder answers "Sim" to the next question, so this third click ends the program.
    gravador.respostas = {Sim};
    w.SpeedButton1Click();
    QVERIFY(!w.isVisible());
}

void TstFrmPrincipal::abreDuasVezesDaUmaJanela()
{
    TDM dm;
    TFrmPrincipalVEDEV2014 w(dm, opcoes());
    w.show();
    QPointer<QWidget> filha;
    // Opening again through the same pointer replaces the first child rather than adding a second
    // one.
    w.ABRE(filha);
    QPointer<QWidget> primeira = filha;
    w.ABRE(filha);
    QTRY_VERIFY(primeira.isNull());
    QVERIFY(filha);
    QCOMPARE(w.mdi()->subWindowList().size(), 1);
    // The one child window that remains is shown maximized.
    QVERIFY(w.mdi()->subWindowList().constFirst()->isMaximized());
}

namespace {
// The constructor always throws, so ABRE fails partway through opening the window.
class JanelaQueFalha : public QWidget {
public:
    JanelaQueFalha() { throw std::runtime_error("falha ao criar"); }
};
} // namespace

void TstFrmPrincipal::falhaAoAbrirLiberaTudo()
{
    TDM dm;
    TFrmPrincipalVEDEV2014 w(dm, opcoes());
    w.show();
    QPointer<JanelaQueFalha> ref;
    // The exception leaves ABRE unchanged, and the checks below show that everything ABRE set up
    // before the failure was undone.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, w.ABRE(ref));
    QVERIFY(w.updatesEnabled());      // drawing unlocked
    QVERIFY(frmAguardeVista.isNull()); // wait window freed
    QVERIFY(!QApplication::overrideCursor());
}

void TstFrmPrincipal::botoesNaOrdem()
{
    TDM dm;
    TFrmPrincipalVEDEV2014 w(dm, opcoes());
    // The expected captions in the order the buttons appear.
    const QStringList esperado = {u"Gerador XML"_s, u"Log de Erros"_s, u"Publ. RGF/RREO"_s,
                                  u"Org/Unid. Receitas"_s, u"Tipo Unid.Orçam."_s, u"Tipo Conta Banc."_s,
                                  u"Tipo Ficha Extra"_s, u"Cad. Vinculo"_s, u"Vinculo VED/EV"_s,
                                  u"Receitas Deduç."_s};
    QCOMPARE(w.captionsDosBotoes(), esperado);
    // Nothing behind a button: it stays disabled.
    for (const QString &c : esperado)
        QVERIFY2(!w.botao(c)->isEnabled(), qPrintable(c));
    int chamadas = 0;
    // Giving a caption an action enables its button, and a click runs the action once.
    w.defineAcao(u"Log de Erros"_s, [&] { ++chamadas; });
    QVERIFY(w.botao(u"Log de Erros"_s)->isEnabled());
    w.botao(u"Log de Erros"_s)->click();
    QCOMPARE(chamadas, 1);
}

void TstFrmPrincipal::janelaAguarde()
{
    {
        // While the scope lives, its window is the global wait window and the override cursor is
        // set; leaving the block frees both.
        AguardeEscopo a(nullptr, u"Gerando..."_s);
        QCOMPARE(frmAguardeVista.data(), a.janela());
        QVERIFY(a.janela()->isVisible());
        // Without a maximum, only the caption is shown and the progress bar stays hidden.
        QVERIFY(!a.janela()->PROGRESS->isVisible());
        QCOMPARE(a.janela()->lblCaption->text(), u"Gerando..."_s);
        QVERIFY(QApplication::overrideCursor());
        QVERIFY(a.janela()->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(a.janela()->size(), QSize(400, 100));
    }
    QVERIFY(frmAguardeVista.isNull());
    QVERIFY(!QApplication::overrideCursor());
    {
        // Progress mode: the bar shows when its maximum passes 1, the caption resets.
        AguardeEscopo a(nullptr, u"Outro texto"_s, 5);
        QCOMPARE(a.janela()->tag, 99);
        QVERIFY(a.janela()->PROGRESS->isVisible());
        QCOMPARE(a.janela()->lblCaption->text(), u"Aguarde..."_s);
        a.janela()->avanca();
        QCOMPARE(a.janela()->PROGRESS->value(), 1);
    }
    {
        // A maximum of exactly 1 does not pass 1, so the bar stays hidden.
        AguardeEscopo a(nullptr, QString(), 1);
        QVERIFY(!a.janela()->PROGRESS->isVisible());
    }
}

// An attach that never answers: after the limit a wait window names the
// database and lets the person out; the program does not hang unseen.
void TstFrmPrincipal::conexaoSemResposta()
{
    // Opens a socket that listens but never accepts, so a connection attempt gets no answer from
    // the server; the destructor closes the socket if it is still open.
    struct Mudo {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ~Mudo() { if (fd >= 0) ::close(fd); }
    } mudo;
    // Port 0 from the zeroed address lets the system pick a free loopback port, and getsockname
    // reads that port back.
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tam = sizeof end;
    QVERIFY(::bind(mudo.fd, reinterpret_cast<sockaddr *>(&end), sizeof end) == 0);
    QVERIFY(::listen(mudo.fd, 4) == 0);
    QVERIFY(::getsockname(mudo.fd, reinterpret_cast<sockaddr *>(&end), &tam) == 0);
    // The database string names the host, the chosen port and a path, so the window tries to
    // connect to the silent socket.
    const QString banco = u"127.0.0.1/"_s + QString::number(ntohs(end.sin_port)) + u":/dados/TOLM_8/ARQ2025/TOLM2025.FDB"_s;

    MensageiroGravador gravador;
    MensageiroEscopo escopo(&gravador);
    m_encerramentos.clear();
    TDM dm;
    auto o = opcoes();
    o.antesDeConectar = [banco] {
        db::ConnectionParams p;
        p.database = banco;
        return p;
    };
    // A one-second limit, which matches the "1 segundos" in the expected text.
    o.limiteConexao = 1;
    TFrmPrincipalVEDEV2014 w(dm, o);
    QString texto;
    // show() does not return while the connection is pending. This timer runs inside the wait
    // dialog's event loop, every 20 ms: it reads the dialog's label, presses "Sair" and stops.
    QTimer t;
    t.setInterval(20);
    connect(&t, &QTimer::timeout, this, [&] {
        if (auto *espera = w.findChild<QDialog *>(u"FrmSemResposta"_s); espera && espera->isVisible()) {
            texto = espera->findChild<QLabel *>(u"LblSemResposta"_s)->text();
            espera->findChild<QPushButton *>(u"BtnSair"_s)->click();
            t.stop();
        }
    });
    t.start();
    w.show(); // the attach runs while the window lives
    QVERIFY2(texto.contains(banco) && texto.contains(u"não respondeu em 1 segundos"_s), qPrintable(texto));
    // Leaving through "Sair" asks for exit code 4, once.
    QCOMPARE(m_encerramentos, QList<int>{4});
    QVERIFY(!w.conectado());
    // The server goes away: the blocked attach ends too.
    ::close(mudo.fd);
    mudo.fd = -1;
    // Closing the listening socket ends the blocked attempt. The check allows up to a minute for
    // it to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!w.conectando(), 60000);
}

// The status bar's text moves at a pace that can be read (a few letters a second).
void TstFrmPrincipal::letreiroLegivel()
{
    Letreiro l(u"Tribunal de Contas do Estado do Tocantins"_s);
    l.resize(159, 20);
    // The number of steps the marquee would take in one second at its timer interval.
    const int passosPorSegundo = 1000 / Letreiro::kIntervaloMs;
    for (int i = 0; i < passosPorSegundo; ++i)
        l.passo();
    // The pixel offset divided by the average character width gives how many letters scrolled in
    // that second.
    const double letrasPorSegundo = double(l.deslocamento()) / l.fontMetrics().averageCharWidth();
    QVERIFY2(letrasPorSegundo > 0.5 && letrasPorSegundo <= 6, qPrintable(QString::number(letrasPorSegundo)));
    QCOMPARE(l.text(), u"Tribunal de Contas do Estado do Tocantins"_s); // the text itself never rotates
}

QTEST_MAIN(TstFrmPrincipal)
#include "tst_frmprincipal.moc"
