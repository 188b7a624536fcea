// The generator window driven offscreen on a small installation: opening,
// a complete run, a cancel in the middle of a run, closing during a run.
#include "base/Configuracao.h"
#include "base/Mensagem.h"
#include "app/core/TDM.h"
#include "app/gui/FrmPrincipal.h"
#include "base/gui/DialogoPasta.h"
#include "base/gui/PreparaInterface.h"
#include "conferencia/core/Conferencia.h"
#include "report/gui/PreviewRelatorio.h"
#include "generator/gui/FrmGerador.h"
#include "tests/generator/Instalacao.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vedev;
using namespace Qt::StringLiterals;

namespace {

// A widget of the window by its legacy name, as a screen reader or a script finds it.
template<class T>
T *filho(QObject &janela, const char *nome)
{
    T *w = janela.findChild<T *>(QString::fromLatin1(nome));
    if (!w)
        qFatal("widget %s not found", nome);
    return w;
}

// Closes any modal window (report previews) as soon as it opens.
class FechaModais : public QObject {
public:
    FechaModais()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                ++fechadas;
                w->close();
            }
        });
        m_timer.start();
    }
    int fechadas = 0;
private:
    QTimer m_timer;
};

QStringList coluna(QTreeWidget *l, int c)
{
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(c);
    return r;
}

} // namespace

class TstFrmGerador : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void abertura();
    void posicaoGravadaEscolheEntidade();
    void referenciaEmBranco();
    void execucaoCompleta();
    void conferirAposExecucao();
    void cancelaNoMeioENovaExecucao();
    void fecharDuranteExecucaoCancelaPrimeiro();
    void cancelarSemExecucaoFecha();
    void programaFechadoDuranteExecucao();
    void janelaDeEspera();
    void barraOcupadaDuranteInstrucao_data();
    void barraOcupadaDuranteInstrucao();
    void cancelarSemExecucaoNaoDeixaMoldura();
    void teclas();
    void verificacaoBloqueiaDevolveEscolhas();
    void pastaQueNaoGrava();
    void anterioresApagadosAposPergunta();
    void traducaoCarregada();
    void dialogoPasta();

private:
    std::unique_ptr<test::Instalacao> m_inst;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<MensageiroGravador> m_msg;
    std::unique_ptr<MensageiroEscopo> m_escopo;
    Cancelamento m_cancel;
    std::unique_ptr<TFrmGerador> janela();
};

void TstFrmGerador::initTestCase()
{
    preparaInterface(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TstFrmGerador::init()
{
    m_inst = std::make_unique<test::Instalacao>(2025);
    m_dm = std::make_unique<TDM>();
    m_dm->conecta(m_inst->db.params());
    m_msg = std::make_unique<MensageiroGravador>();
    m_escopo = std::make_unique<MensageiroEscopo>(m_msg.get());
    m_cancel.limpa();
}

void TstFrmGerador::cleanup()
{
    m_escopo.reset();
    m_msg.reset();
    m_dm.reset();
    m_inst.reset();
}

// The generators' wait window: its text over the list, a bar in progress
// mode, gone when closed; every part named for a screen reader.
void TstFrmGerador::janelaDeEspera()
{
    auto w = janela();
    VisaoGeracao &visao = *w;
    auto *quadro = w->findChild<QWidget *>(u"frmAguardeVista"_s);
    QVERIFY(quadro);
    QVERIFY(!quadro->isVisible());
    visao.mostraAguarde(u"Aguarde\rSalvando Registros..."_s, 10);
    QVERIFY(quadro->isVisible());
    QCOMPARE(filho<QLabel>(*w, "lblCaption")->text(), u"Aguarde\nSalvando Registros..."_s);
    auto *barra = filho<QProgressBar>(*w, "PROGRESS");
    QVERIFY(barra->isVisible());
    QCOMPARE(barra->maximum(), 10);
    visao.avancaAguarde(4);
    QCOMPARE(barra->value(), 4);
    visao.mostraAguarde(u"Aguarde\rPreparando Movimento..."_s);
    QVERIFY(!barra->isVisible());
    for (QWidget *x : {quadro, static_cast<QWidget *>(filho<QLabel>(*w, "lblCaption")), static_cast<QWidget *>(barra)})
        QVERIFY(!x->accessibleName().isEmpty());
    visao.fechaAguarde();
    QVERIFY(!quadro->isVisible());
}

// While a statement keeps the database busy the row's bar (before any row,
// the overall bar) is a busy bar, so the window shows movement; afterwards
// it is the bar it was.
void TstFrmGerador::barraOcupadaDuranteInstrucao_data()
{
    QTest::addColumn<int>("total"); // -1: bar hidden; 0: rows still coming
    QTest::addColumn<int>("feitos");
    QTest::newRow("barra oculta") << -1 << 0;
    QTest::newRow("barra com total") << 10 << 3;
    QTest::newRow("linhas ainda chegando") << 0 << 0;
}

void TstFrmGerador::barraOcupadaDuranteInstrucao()
{
    QFETCH(int, total);
    QFETCH(int, feitos);
    auto w = janela();
    VisaoGeracao &visao = *w;
    // No row yet (the checks before the first file): the overall bar moves instead.
    auto *geral = filho<QProgressBar>(*w, "p3");
    visao.defineTotalGeral(5);
    visao.avancaGeral();
    visao.instrucaoEmAndamento();
    QCOMPARE(geral->maximum(), 0);
    visao.instrucaoTerminada();
    QCOMPARE(geral->maximum(), 5);
    QCOMPARE(geral->value(), 1);
    visao.adicionaLinha(u"MovimentoContabil.xml"_s, u"Relacional"_s);
    if (total > 0)
        visao.mostraBarraLinha(total);
    else if (total == 0)
        visao.mostraBarraLinhaOcupada();
    for (int i = 0; i < feitos; ++i)
        visao.avancaBarraLinha();
    QProgressBar *barra = w->barraDaLinha();
    QVERIFY(barra);
    const int minimo = barra->minimum(), maximo = barra->maximum(), valor = barra->value();
    const bool visivel = barra->isVisible();

    visao.instrucaoEmAndamento();
    QVERIFY(barra->isVisible());
    QCOMPARE(barra->minimum(), 0);
    QCOMPARE(barra->maximum(), 0);
    visao.instrucaoTerminada();
    QCOMPARE(barra->isVisible(), visivel);
    QCOMPARE(barra->minimum(), minimo);
    QCOMPARE(barra->maximum(), maximo);
    QCOMPARE(barra->value(), valor);
}

std::unique_ptr<TFrmGerador> TstFrmGerador::janela()
{
    ContextoGeracao base;
    base.ambiente = m_inst->ambiente;
    base.pastaPrograma = m_inst->pastaPrograma;
    base.pastaDepuracao = m_inst->pastaDepuracao;
    base.cancelamento = &m_cancel;
    base.conexao = &m_dm->Conexao;
    base.cdsLog = &m_dm->CdsLog;
    auto w = std::make_unique<TFrmGerador>(base);
    w->show();
    return w;
}

void TstFrmGerador::abertura()
{
    auto w = janela();
    QCOMPARE(w->windowTitle(), u"VED-EV ("_s + QStringLiteral(VEDEV_VERSION) + u")"_s);
    QCOMPARE(filho<QLabel>(*w, "PnTitulo")->text(), u"   GERADOR XML (LAYOUT SICAP 2025)"_s);
    QCOMPARE(filho<QComboBox>(*w, "CbRef")->count(), 9);
    QCOMPARE(filho<QComboBox>(*w, "CbRef")->itemText(0), u"00 - ORÇAMENTO"_s);
    QCOMPARE(filho<QComboBox>(*w, "CbRef")->itemText(7), u"07ª  REMESSA"_s);
    QCOMPARE(filho<QComboBox>(*w, "CbRef")->itemText(8), u"08ª  REMESSA"_s);
    QCOMPARE(filho<QComboBox>(*w, "CbRef")->currentIndex(), -1);
    // Ordered by name; the client's own entity (1) is chosen.
    QCOMPARE(filho<QComboBox>(*w, "CbEnt")->count(), 2);
    QCOMPARE(filho<QComboBox>(*w, "CbEnt")->itemText(0), u"00002 - CAMARA MUNICIPAL DE TESTE"_s);
    QCOMPARE(filho<QComboBox>(*w, "CbEnt")->itemText(1), u"00001 - PREFEITURA MUNICIPAL DE TESTE"_s);
    QCOMPARE(filho<QComboBox>(*w, "CbEnt")->currentIndex(), 1);
    QCOMPARE(filho<QTreeWidget>(*w, "lstArqs")->headerItem()->text(5), u"Tamanho"_s);
    QVERIFY(filho<QPushButton>(*w, "RzBitBtn1")->isEnabled());
}

void TstFrmGerador::posicaoGravadaEscolheEntidade()
{
    gravaPCETO(m_inst->pastaDados, m_inst->saida, 0);
    auto w = janela();
    QCOMPARE(filho<QComboBox>(*w, "CbEnt")->currentIndex(), 0);
    QCOMPARE(filho<QLineEdit>(*w, "EdtLocal")->text(), m_inst->saida);
}

void TstFrmGerador::referenciaEmBranco()
{
    auto w = janela();
    filho<QLineEdit>(*w, "EdtLocal")->setText(m_inst->saida);
    filho<QPushButton>(*w, "RzBitBtn1")->click();
    QCOMPARE(m_msg->mensagens.size(), 1);
    QCOMPARE(m_msg->mensagens.constFirst().texto, u"Selecione o Bimestre de Referência!"_s);
    QCOMPARE(filho<QTreeWidget>(*w, "lstArqs")->topLevelItemCount(), 0);
    QVERIFY(filho<QPushButton>(*w, "RzBitBtn1")->isEnabled());
}

void TstFrmGerador::execucaoCompleta()
{
    FechaModais fecha;
    auto w = janela();
    filho<QComboBox>(*w, "CbRef")->setCurrentIndex(0); // "00 - ORÇAMENTO"
    filho<QLineEdit>(*w, "EdtLocal")->setText(m_inst->saida);
    filho<QPushButton>(*w, "RzBitBtn1")->click();
    QVERIFY(!w->executando());
    const QStringList arquivos = coluna(filho<QTreeWidget>(*w, "lstArqs"), 0);
    QVERIFY2(arquivos.contains(u"Orgao.xml"_s), qPrintable(arquivos.join(u',')));
    QVERIFY(arquivos.contains(u"UnidadeOrcamentaria.xml"_s));
    for (int i = 0; i < filho<QTreeWidget>(*w, "lstArqs")->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = filho<QTreeWidget>(*w, "lstArqs")->topLevelItem(i);
        QVERIFY2(!it->text(1).isEmpty(), qPrintable(it->text(0)));
        QCOMPARE(it->text(2), i == filho<QTreeWidget>(*w, "lstArqs")->topLevelItemCount() - 1 ? u"Orçamento"_s : u"Relacional"_s);
        QVERIFY(it->text(5).endsWith(u" Kb"_s));
        QVERIFY(!it->icon(0).isNull());
        QVERIFY(!filho<QTreeWidget>(*w, "lstArqs")->itemWidget(it, 1)); // the row's bar is gone once filled
    }
    // One part per finished file; the reference's total caps it.
    QCOMPARE(filho<QProgressBar>(*w, "p3")->value(),
             qMin(filho<QTreeWidget>(*w, "lstArqs")->topLevelItemCount(), filho<QProgressBar>(*w, "p3")->maximum()));
    QVERIFY(QFile::exists(m_inst->saida + u"ORC_INICIAL/Orgao.xml"_s));
    QVERIFY(filho<QPushButton>(*w, "RzBitBtn1")->isEnabled() && filho<QComboBox>(*w, "CbRef")->isEnabled() && filho<QLineEdit>(*w, "EdtLocal")->isEnabled());
    QVERIFY(!m_msg->mensagens.isEmpty());
    const QString ultima = m_msg->mensagens.constLast().texto;
    QVERIFY2(ultima.startsWith(u"Arquivos gerados com"_s), qPrintable(ultima));
}

// After a run, "Conferir Remessa" previews the pre-flight of the folder just written.
void TstFrmGerador::conferirAposExecucao()
{
    auto w = janela();
    auto *conferir = filho<QPushButton>(*w, "BtnConferir");
    QVERIFY(!conferir->accessibleName().isEmpty());
    QVERIFY(!conferir->isEnabled()); // nothing written yet
    {
        FechaModais fecha;
        filho<QComboBox>(*w, "CbRef")->setCurrentIndex(0);
        filho<QLineEdit>(*w, "EdtLocal")->setText(m_inst->saida);
        filho<QPushButton>(*w, "RzBitBtn1")->click();
    }
    QVERIFY(conferir->isEnabled());
    const conferencia::Resultado esperado = conferencia::conferePasta(m_inst->saida + u"ORC_INICIAL"_s);
    QString titulo;
    int linhas = -1;
    QTimer t;
    t.setInterval(20);
    connect(&t, &QTimer::timeout, this, [&] {
        if (auto *p = qobject_cast<PreviewRelatorio *>(QApplication::activeModalWidget())) {
            titulo = p->relatorio().titulo;
            linhas = p->relatorio().dados.linhas();
            p->close();
        }
    });
    t.start();
    conferir->click();
    QCOMPARE(titulo, u"Conferência da Remessa do VED/EV"_s);
    QCOMPARE(linhas, int(esperado.achados.size() + esperado.naoFeitas.size()));
    QVERIFY(linhas > 0); // the budget carries none of the files the totals compare

    // A second run writes the same folder: no check while it writes, not even
    // once "Cancelar" has given the choices back before the run unwound.
    bool visto = false, habilitadoDurante = false, cancelado = false;
    QTimer t2;
    t2.setInterval(0);
    connect(&t2, &QTimer::timeout, this, [&] {
        if (!w->executando())
            return;
        visto = true;
        habilitadoDurante = habilitadoDurante || conferir->isEnabled();
        if (!cancelado && filho<QTreeWidget>(*w, "lstArqs")->topLevelItemCount() >= 2) {
            cancelado = true;
            filho<QPushButton>(*w, "RzBitBtn2")->click();
            habilitadoDurante = habilitadoDurante || conferir->isEnabled();
        }
    });
    m_msg->respostas = {Sim}; // the earlier files are the new run's to replace
    t2.start();
    {
        FechaModais fecha;
        filho<QPushButton>(*w, "RzBitBtn1")->click();
    }
    t2.stop();
    QVERIFY(visto);
    QVERIFY(cancelado);
    QVERIFY(!habilitadoDurante);
    QVERIFY(conferir->isEnabled()); // the run has ended: the folder can be checked again
}

void TstFrmGerador::cancelaNoMeioENovaExecucao()
{
    FechaModais fecha;
    auto w = janela();
    filho<QComboBox>(*w, "CbRef")->setCurrentIndex(0);
    filho<QLineEdit>(*w, "EdtLocal")->setText(m_inst->saida);
    // "Cancelar" pressed while the first file is being built.
    bool pressionado = false;
    QTimer t;
    t.setInterval(0);
    connect(&t, &QTimer::timeout, this, [&] {
        if (!pressionado && w->executando() && filho<QTreeWidget>(*w, "lstArqs")->topLevelItemCount() >= 1) {
            pressionado = true;
            filho<QPushButton>(*w, "RzBitBtn2")->click();
        }
    });
    t.start();
    filho<QPushButton>(*w, "RzBitBtn1")->click();
    t.stop();
    QVERIFY(pressionado);
    const int linhas = filho<QTreeWidget>(*w, "lstArqs")->topLevelItemCount();
    QVERIFY(linhas >= 1);
    // The unfinished file says so, and keeps no bar that looks complete.
    const QStringList status = coluna(filho<QTreeWidget>(*w, "lstArqs"), 1);
    QVERIFY2(status.contains(u"Arquivo Cancelado"_s), qPrintable(status.join(u',')));
    QVERIFY(!status.contains(QString()));
    for (int i = 0; i < linhas; ++i)
        QVERIFY(!filho<QTreeWidget>(*w, "lstArqs")->itemWidget(filho<QTreeWidget>(*w, "lstArqs")->topLevelItem(i), 1));
    QCOMPARE(m_msg->mensagens.constLast().texto, u"Geração cancelada"_s);
    QCOMPARE(filho<QLabel>(*w, "LblResumo")->text(), u"Geração cancelada"_s);
    QVERIFY(filho<QPushButton>(*w, "RzBitBtn1")->isEnabled());
    for (const Mensagem &m : std::as_const(m_msg->mensagens))
        QVERIFY2(!m.texto.startsWith(u"Arquivos gerados"_s), "no summary after a cancel");

    // A new run starts from scratch and completes; the files the cancelled
    // run left are the new run's to replace, so the question comes first.
    m_msg->mensagens.clear();
    m_msg->respostas = {Sim};
    filho<QPushButton>(*w, "RzBitBtn1")->click();
    const QStringList novos = coluna(filho<QTreeWidget>(*w, "lstArqs"), 1);
    QVERIFY(!novos.contains(QString()));
    QVERIFY(novos.size() >= linhas);
    QCOMPARE(coluna(filho<QTreeWidget>(*w, "lstArqs"), 0).constLast(), u"InfoRemessa.xml"_s); // the run reached its last file
    QVERIFY(!m_msg->mensagens.isEmpty());
    QVERIFY(m_msg->mensagens.constLast().texto.startsWith(u"Arquivos gerados com"_s));
}

void TstFrmGerador::fecharDuranteExecucaoCancelaPrimeiro()
{
    FechaModais fecha;
    auto w = janela();
    QPointer<TFrmGerador> ptr(w.get());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    filho<QComboBox>(*w, "CbRef")->setCurrentIndex(0);
    filho<QLineEdit>(*w, "EdtLocal")->setText(m_inst->saida);
    bool tentou = false, aberta = false;
    QTimer t;
    t.setInterval(0);
    connect(&t, &QTimer::timeout, this, [&] {
        if (!tentou && w->executando()) {
            tentou = true;
            w->close();
            aberta = w->isVisible(); // refused while the run stops
        }
    });
    t.start();
    filho<QPushButton>(*w, "RzBitBtn1")->click();
    t.stop();
    QVERIFY(tentou);
    QVERIFY(aberta);
    QVERIFY(m_cancel.ativo());
    QTRY_VERIFY(!w->isVisible()); // closed once the run returned
}

void TstFrmGerador::cancelarSemExecucaoFecha()
{
    auto w = janela();
    filho<QPushButton>(*w, "RzBitBtn2")->click();
    QVERIFY(!w->isVisible());
}

void TstFrmGerador::programaFechadoDuranteExecucao()
{
    FechaModais fecha;
    TFrmPrincipalVEDEV2014::Opcoes o;
    const db::ConnectionParams p = m_inst->db.params();
    o.antesDeConectar = [p] { return p; };
    int encerrou = -1;
    o.encerra = [&](int c) { encerrou = c; };
    TFrmPrincipalVEDEV2014 principal(*m_dm, o);
    principal.show();
    ContextoGeracao base;
    base.ambiente = m_inst->ambiente;
    base.pastaPrograma = m_inst->pastaPrograma;
    base.cancelamento = &m_cancel;
    base.conexao = &m_dm->Conexao;
    base.cdsLog = &m_dm->CdsLog;
    QPointer<TFrmGerador> ger;
    principal.ABRE(ger, base);
    QVERIFY(ger);
    QTRY_VERIFY(ger->isVisible());
    filho<QComboBox>(*ger, "CbRef")->setCurrentIndex(0);
    filho<QLineEdit>(*ger, "EdtLocal")->setText(m_inst->saida);
    bool pediu = false, continuou = false;
    QTimer t;
    t.setInterval(0);
    connect(&t, &QTimer::timeout, this, [&] {
        if (!pediu && ger && ger->executando()) {
            pediu = true;
            principal.close();
            continuou = principal.isVisible() && ger; // nothing freed under the run
        }
    });
    t.start();
    filho<QPushButton>(*ger, "RzBitBtn1")->click();
    t.stop();
    QVERIFY(pediu);
    QVERIFY(continuou);
    QVERIFY(m_cancel.ativo());
    // Once the run has returned, the generator closes and then the program.
    QTRY_VERIFY(ger.isNull());
    QTRY_VERIFY(!principal.isVisible());
    QCOMPARE(encerrou, 0);
}

// "Cancelar" with no run closes the generator and its frame: nothing is left
// in the main window, and opening it again gives one window.
void TstFrmGerador::cancelarSemExecucaoNaoDeixaMoldura()
{
    TFrmPrincipalVEDEV2014::Opcoes o;
    const db::ConnectionParams p = m_inst->db.params();
    o.antesDeConectar = [p] { return p; };
    o.encerra = [](int) {};
    TFrmPrincipalVEDEV2014 principal(*m_dm, o);
    principal.show();
    ContextoGeracao base;
    base.ambiente = m_inst->ambiente;
    base.pastaPrograma = m_inst->pastaPrograma;
    base.cancelamento = &m_cancel;
    base.conexao = &m_dm->Conexao;
    base.cdsLog = &m_dm->CdsLog;
    QPointer<TFrmGerador> ger;
    principal.ABRE(ger, base);
    QTRY_VERIFY(ger && ger->isVisible());
    filho<QPushButton>(*ger, "RzBitBtn2")->click();
    QTRY_VERIFY(ger.isNull());
    QTRY_VERIFY(principal.mdi()->subWindowList().isEmpty());
    QVERIFY(principal.PCenter->isVisible() || principal.mdi()->subWindowList().isEmpty());
    principal.ABRE(ger, base);
    QTRY_VERIFY(ger && ger->isVisible());
    QCOMPARE(principal.mdi()->subWindowList().size(), 1);
}

// Enter on a focused button presses it; Esc closes the window when no run is going.
void TstFrmGerador::teclas()
{
    auto w = janela();
    QApplication::setActiveWindow(w.get());
    int escolhas = 0;
    w->escolheDiretorio = [&](QWidget *) { ++escolhas; return QString(); };
    auto *sb = filho<QToolButton>(*w, "sb");
    sb->setFocus();
    QTest::keyClick(sb, Qt::Key_Return);
    QCOMPARE(escolhas, 1);
    QTest::keyClick(sb, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(escolhas, 2);

    auto *cancelar = filho<QPushButton>(*w, "RzBitBtn2");
    cancelar->setFocus();
    QTest::keyClick(cancelar, Qt::Key_Return);
    QVERIFY(!w->isVisible());

    auto w2 = janela();
    QApplication::setActiveWindow(w2.get());
    filho<QComboBox>(*w2, "CbRef")->setFocus();
    QTest::keyClick(filho<QComboBox>(*w2, "CbRef"), Qt::Key_Escape);
    QVERIFY(!w2->isVisible());
}

// A blocking check ends the run: the choices are offered again and the window says why.
void TstFrmGerador::verificacaoBloqueiaDevolveEscolhas()
{
    m_inst->db.exec(u"UPDATE TABEMPRESA SET CODLO_TCE = '01' WHERE EMPRESA = 1"_s);
    auto w = janela();
    filho<QComboBox>(*w, "CbRef")->setCurrentIndex(1); // "01 - BIMESTRE"
    filho<QLineEdit>(*w, "EdtLocal")->setText(m_inst->saida);
    filho<QPushButton>(*w, "RzBitBtn1")->click();
    QCOMPARE(w->gerador().resultado(), Gerador::Resultado::InterrompidoVerificacao);
    for (const char *nome : {"CbRef", "CbEnt", "EdtLocal", "sb", "RzBitBtn1"})
        QVERIFY2(w->findChild<QWidget *>(QString::fromLatin1(nome))->isEnabled(), nome);
    QVERIFY(filho<QLabel>(*w, "LblResumo")->text().startsWith(u"Geração interrompida por uma verificação"_s));
    // Pressing "Gerar Arquivos" again runs again (and stops again): nothing is stuck.
    m_msg->mensagens.clear();
    filho<QPushButton>(*w, "RzBitBtn1")->click();
    QVERIFY(!m_msg->mensagens.isEmpty());
}

// A folder that refuses the files: no row, count or summary says written,
// and the overall bar still ends full.
void TstFrmGerador::pastaQueNaoGrava()
{
    FechaModais fecha;
    test::Instalacao::escreveArquivo(m_inst->saida + u"ORC_INICIAL"_s, "um arquivo onde a subpasta deveria estar");
    auto w = janela();
    filho<QComboBox>(*w, "CbRef")->setCurrentIndex(0);
    filho<QLineEdit>(*w, "EdtLocal")->setText(m_inst->saida);
    filho<QPushButton>(*w, "RzBitBtn1")->click();
    auto *lista = filho<QTreeWidget>(*w, "lstArqs");
    QVERIFY(lista->topLevelItemCount() > 0);
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QCOMPARE(lista->topLevelItem(i)->text(1), u"Arquivo não Gravado"_s);
        QCOMPARE(lista->topLevelItem(i)->text(5), u"0,000 Kb"_s);
    }
    auto *p3 = filho<QProgressBar>(*w, "p3");
    QCOMPARE(p3->value(), p3->maximum());
    QCOMPARE(m_msg->mensagens.constLast().texto, u"Arquivos gerados com erros Impeditivos!"_s);
    QCOMPARE(filho<QLabel>(*w, "LblResumo")->text(), u"Arquivos gerados com erros Impeditivos!"_s);
    QVERIFY(fecha.fechadas >= 1); // the log's report, which names each file
}

// Files of an earlier run: the window asks at the start and removes them.
void TstFrmGerador::anterioresApagadosAposPergunta()
{
    FechaModais fecha;
    const QString sub = m_inst->saida + u"ORC_INICIAL/"_s;
    QVERIFY(QDir().mkpath(sub));
    test::Instalacao::escreveArquivo(sub + u"Velho.xml"_s, "<velho/>");
    auto w = janela();
    filho<QComboBox>(*w, "CbRef")->setCurrentIndex(0);
    filho<QLineEdit>(*w, "EdtLocal")->setText(m_inst->saida);
    m_msg->respostas = {Sim};
    filho<QPushButton>(*w, "RzBitBtn1")->click();
    QVERIFY(m_msg->mensagens.constFirst().texto.contains(u"Deseja apagá-los antes de gerar?"_s));
    QCOMPARE(m_msg->mensagens.constFirst().botoes, Sim | Nao);
    QVERIFY(!QFileInfo::exists(sub + u"Velho.xml"_s));
    QVERIFY(QFileInfo::exists(sub + u"Orgao.xml"_s));
}

// Qt's own texts come in Brazilian Portuguese.
void TstFrmGerador::traducaoCarregada()
{
    QMessageBox caixa;
    caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(caixa.button(QMessageBox::Yes)->text().remove(u'&'), u"Sim"_s);
    QCOMPARE(caixa.button(QMessageBox::No)->text().remove(u'&'), u"Não"_s);
    QCOMPARE(caixa.button(QMessageBox::Cancel)->text().remove(u'&'), u"Cancelar"_s);
}

// The folder choice opens on the folder typed, creates and deletes folders.
void TstFrmGerador::dialogoPasta()
{
    const QString base = m_inst->saida + u"escolha/"_s;
    QVERIFY(QDir().mkpath(base));
    DialogoPasta dlg(u"Selecione onde o Arquivo será Gerado"_s, base + u"ainda/nao/existe/"_s);
    QCOMPARE(dlg.windowTitle(), u"Selecione onde o Arquivo será Gerado"_s);
    QStringList botoes;
    for (QPushButton *b : dlg.findChildren<QPushButton *>())
        botoes << b->text();
    for (const QString &t : {u"Ok"_s, u"Cancelar"_s, u"Nova Pasta"_s, u"Deletar Pasta"_s})
        QVERIFY2(botoes.contains(t), qPrintable(botoes.join(u',')));
    // The nearest folder that exists of what was typed.
    QCOMPARE(QDir::fromNativeSeparators(dlg.pastaEscolhida()), base);
    QVERIFY(dlg.novaPasta(u"REMESSA"_s));
    QVERIFY(QFileInfo(base + u"REMESSA"_s).isDir());
    QCOMPARE(QDir::fromNativeSeparators(dlg.pastaEscolhida()), base + u"REMESSA/"_s);
    m_msg->respostas = {Sim};
    QVERIFY(dlg.deletaPasta());
    QVERIFY(!QFileInfo::exists(base + u"REMESSA"_s));
    QCOMPARE(QDir::fromNativeSeparators(dlg.pastaEscolhida()), base);
    // A folder with something inside is not deleted.
    test::Instalacao::escreveArquivo(base + u"x.txt"_s, "x");
    m_msg->respostas = {Sim};
    QVERIFY(!dlg.deletaPasta());
    QVERIFY(QFileInfo(base).isDir());
}

QTEST_MAIN(TstFrmGerador)
#include "tst_frmgerador.moc"
