/*
 * Builds the main window: a painted header with "Sair", a grouped navigation bar whose buttons
 * stay disabled until defineAcao plugs an action in, and a stacked centre showing the side panels
 * while no MDI child is open and the MDI area otherwise. On the first showing it attaches to the
 * database through AberturaConexao, pumping events while it waits and offering a way out after the
 * time limit, then fills the status bar from cadcli. abreFilha closes the active child before
 * opening a new one, and closeEvent waits for children that refuse to close before ending the
 * program.
 */
#include "app/gui/FrmPrincipal.h"

#include "base/Mensagem.h"
#include "app/core/TDM.h"
#include "base/Errors.h"
#include "base/gui/FrmAguardeVista.h"
#include "base/gui/Letreiro.h"
#include "errors/core/AppException.h"
#include "errors/core/FalhaConexao.h"
#include "format/Rotinas.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Text given to the Letreiro in the first status-bar pane.
const QString kMarquee = QStringLiteral("Tribunal de Contas do Estado do Tocantins");

// One navigation entry: its group heading, its caption (also the key defineAcao looks up) and its
// standard icon.
struct BotaoNav {
    const char16_t *grupo;
    const char16_t *caption;
    QStyle::StandardPixmap icone;
};

// Navigation buttons, top to bottom.
const BotaoNav kBotoes[] = {
    {u"Geração", u"Gerador XML", QStyle::SP_FileDialogDetailedView},
    {u"Geração", u"Log de Erros", QStyle::SP_FileDialogContentsView},
    {u"Geração", u"Publ. RGF/RREO", QStyle::SP_FileDialogInfoView},
    {u"Parâmetros", u"Org/Unid. Receitas", QStyle::SP_DirHomeIcon},
    {u"Parâmetros", u"Tipo Unid.Orçam.", QStyle::SP_DirIcon},
    {u"Parâmetros", u"Tipo Conta Banc.", QStyle::SP_DriveHDIcon},
    {u"Parâmetros", u"Tipo Ficha Extra", QStyle::SP_FileIcon},
    {u"Parâmetros", u"Cad. Vinculo", QStyle::SP_FileLinkIcon},
    {u"Parâmetros", u"Vinculo VED/EV", QStyle::SP_DirLinkIcon},
    {u"Parâmetros", u"Receitas Deduç.", QStyle::SP_ArrowDown},
};

// A header panel painted with a gradient and the module's banner text.
class Cabecalho : public QWidget {
public:
    using QWidget::QWidget;
protected:
    // Fills the whole panel with a horizontal gradient, then draws the title and subtitle in
    // white. Both text rectangles leave 200 pixels free on the right, where the layout puts
    // "Sair". The title's box stops 18 pixels above the bottom, and the subtitle sits in the
    // bottom 24 pixels.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0x0b, 0x3d, 0x5c));
        g.setColorAt(1, QColor(0x3f, 0x8f, 0xb5));
        p.fillRect(rect(), g);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Tahoma"));
        f.setPixelSize(26);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(16, 0, width() - 200, height() - 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("VED-EV"));
        f.setPixelSize(12);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(18, height() - 24, width() - 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Remessa de Arquivos ao Sicap — TOLM 8.0"));
    }
};

} // namespace

// Takes the executable's last-modified time. A file stamped at exactly midnight shows only the
// date, and any other time appends it as hh:mm:ss.
QString captionPrincipal(const QString &executavel, const QString &versaoExe)
{
    const QDateTime mod = QFileInfo(executavel).lastModified();
    QString quando = mod.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (mod.time() != QTime(0, 0))
        quando += QLatin1Char(' ') + mod.time().toString(QStringLiteral("hh:mm:ss"));
    return QStringLiteral("TOLM 8.0 - MÓDULO VED-EV - Atualizado dia ") + quando
        + QStringLiteral(" - Versão: ") + versaoExe;
}

// The order of steps matters. The header enters the vertical layout before the body. The
// navigation bar is created under the central widget and then found by name to place it. VRS
// exists only after montaBarraDeStatus. The stacked centre holds the panels page at index 0, which
// atualizaPCenter returns to, and the MDI area at index 1.
TFrmPrincipalVEDEV2014::TFrmPrincipalVEDEV2014(TDM &dm, Opcoes opcoes, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_opcoes(std::move(opcoes))
{
    setObjectName(QStringLiteral("FrmPrincipalVEDEV2014"));
    // Fallback title, kept only when the executable's path does not exist; the debug suffix is
    // added either way.
    setWindowTitle(QStringLiteral("FrmPrincipalZODAD2017"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    auto *central = new QWidget(this);
    auto *vbox = new QVBoxLayout(central);
    vbox->setContentsMargins(0, 0, 0, 0);
    vbox->setSpacing(0);
    setCentralWidget(central);
    montaCabecalho();

    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    vbox->addLayout(corpo, 1);
    montaBarraDeNavegacao();
    // The object name is set in montaBarraDeNavegacao; if the two differ, this finds null.
    corpo->addWidget(findChild<QWidget *>(QStringLiteral("RzGroupBar1")));

    m_centro = new QStackedWidget(central);
    auto *paineis = new QWidget(m_centro);
    auto *hp = new QHBoxLayout(paineis);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->setSpacing(0);
    PLeft = new QWidget(paineis);
    PLeft->setObjectName(QStringLiteral("PLeft"));
    PCenter = new QWidget(paineis);
    PCenter->setObjectName(QStringLiteral("PCenter"));
    PRight = new QWidget(paineis);
    PRight->setObjectName(QStringLiteral("PRight"));
    paineis->setStyleSheet(QStringLiteral("#PLeft, #PRight { background: #e8edf1; } #PCenter { background: #f7f9fb; }"));
    hp->addWidget(PLeft);
    hp->addWidget(PCenter, 1);
    hp->addWidget(PRight);
    m_mdi = new QMdiArea(m_centro);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_centro->addWidget(paineis);
    m_centro->addWidget(m_mdi);
    corpo->addWidget(m_centro, 1);
    // Any change of active subwindow, including a change to none, rechecks whether the panels page
    // should come back.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { atualizaPCenter(); });

    montaBarraDeStatus();
    VRS->setText(QStringLiteral("Vrs: ") + VersaoExe());

    // This program's own executable stands for the suite's "VEDEV2014.EXE".
    const QString exe = QCoreApplication::applicationFilePath();
    if (QFileInfo::exists(exe))
        setWindowTitle(captionPrincipal(exe, VersaoExe()));
    if (m_opcoes.debug)
        setWindowTitle(windowTitle() + QStringLiteral(" (Debug)"));
}

TFrmPrincipalVEDEV2014::~TFrmPrincipalVEDEV2014()
{
    // The MDI area outlives this part of the object while the base class
    // tears the children down: its signals must not reach us any more.
    m_mdi->disconnect(this);
    // The destroyed connections made by abreFilha and closeEvent capture this, so they are cut as
    // well.
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        s->disconnect(this);
}

// The stretch pushes "Sair" to the right edge, 12 pixels in. The click runs inside protegido with
// this window as origin.
void TFrmPrincipalVEDEV2014::montaCabecalho()
{
    auto *cab = new Cabecalho(centralWidget());
    cab->setObjectName(QStringLiteral("RzPanel1"));
    cab->setFixedHeight(71);
    auto *h = new QHBoxLayout(cab);
    h->setContentsMargins(0, 0, 12, 0);
    h->addStretch(1);
    SpeedButton1 = new QToolButton(cab);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Sair"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: white; }"));
    SpeedButton1->setFixedSize(64, 56);
    h->addWidget(SpeedButton1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { protegido([this] { SpeedButton1Click(); }, this); });
    // The cast relies on the central widget's layout being the QVBoxLayout built in the
    // constructor. The constructor calls this before adding the body, so the header ends up on
    // top.
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(cab);
}

// Walks kBotoes in order and adds a group label whenever the group text changes, so entries of one
// group must stay adjacent or their heading repeats. Each caption is the key into m_botoes and is
// appended to m_ordem. A duplicate caption would replace the map entry but appear twice in
// m_ordem.
void TFrmPrincipalVEDEV2014::montaBarraDeNavegacao()
{
    auto *barra = new QWidget(centralWidget());
    barra->setObjectName(QStringLiteral("RzGroupBar1"));
    barra->setFixedWidth(150);
    barra->setStyleSheet(QStringLiteral(
        "#RzGroupBar1 { background: #23475f; }"
        "QLabel { color: #cfe3f0; font-weight: bold; padding: 6px 4px 2px 4px; }"
        "QToolButton { color: white; border: none; text-align: left; padding-left: 6px; }"
        "QToolButton:hover { background: #2f6284; }"
        "QToolButton:disabled { color: #8aa1b1; }"));
    // Lets the stylesheet background paint on this plain QWidget.
    barra->setAttribute(Qt::WA_StyledBackground, true);
    auto *v = new QVBoxLayout(barra);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(1);
    QString grupo;
    for (const BotaoNav &b : kBotoes) {
        const QString g = QString::fromUtf16(b.grupo);
        if (g != grupo) {
            grupo = g;
            v->addWidget(new QLabel(grupo, barra));
        }
        auto *btn = new QToolButton(barra);
        const QString caption = QString::fromUtf16(b.caption);
        btn->setText(caption);
        btn->setIcon(style()->standardIcon(b.icone));
        btn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        btn->setFixedSize(145, 40);
        btn->setCursor(Qt::PointingHandCursor);
        btn->setEnabled(false); // until a window is plugged in behind it
        v->addWidget(btn);
        m_botoes.insert(caption, btn);
        m_ordem.append(caption);
    }
    v->addStretch(1);
}

void TFrmPrincipalVEDEV2014::montaBarraDeStatus()
{
    auto *sb = statusBar();
    sb->setObjectName(QStringLiteral("RzStatusBar1"));
    // Names, sizes, frames and appends a label left to right. A widget passed in is used instead
    // of a new QLabel, which gives the Letreiro marquee the same treatment.
    auto pane = [sb](const char16_t *name, int width, QLabel *l = nullptr) {
        if (!l)
            l = new QLabel(sb);
        l->setObjectName(QString::fromUtf16(name));
        l->setFixedWidth(width);
        l->setFrameShape(QFrame::StyledPanel);
        sb->addWidget(l);
        return l;
    };
    RzMarqueeStatus1 = pane(u"RzMarqueeStatus1", 159, new Letreiro(kMarquee, sb));
    VRS = pane(u"VRS", 121);
    Exerc = pane(u"Exerc", 89);
    Scliente = pane(u"Scliente", 456);
}

// An unknown caption asserts in debug builds and is ignored otherwise. disconnect() drops every
// earlier connection from the button, so a second call replaces the action rather than adding to
// it. The action runs inside protegido.
void TFrmPrincipalVEDEV2014::defineAcao(const QString &caption, std::function<void()> acao)
{
    QToolButton *b = m_botoes.value(caption);
    Q_ASSERT(b);
    if (!b)
        return;
    b->disconnect();
    connect(b, &QToolButton::clicked, this, [this, acao = std::move(acao)] { protegido(acao, this); });
    b->setEnabled(true);
}

QToolButton *TFrmPrincipalVEDEV2014::botao(const QString &caption) const { return m_botoes.value(caption); }

QStringList TFrmPrincipalVEDEV2014::captionsDosBotoes() const { return m_ordem; }

// Falls back to the last subwindow in the list when none is active. A hidden subwindow counts as
// no child at all.
QWidget *TFrmPrincipalVEDEV2014::filhaAtiva() const
{
    QMdiSubWindow *s = m_mdi->activeSubWindow();
    if (!s && !m_mdi->subWindowList().isEmpty())
        s = m_mdi->subWindowList().constLast();
    return (s && s->isVisible()) ? s->widget() : nullptr;
}

// The wait window lasts the whole call. If the active child refuses to close, nothing is created.
// Updates stay off from creation until the child is maximised, and Destrava turns them back on
// even when cria throws. Both the widget and its subwindow delete themselves on close.
void TFrmPrincipalVEDEV2014::abreFilha(const std::function<QWidget *()> &cria)
{
    AguardeEscopo aguarde(this);
    if (QWidget *filha = filhaAtiva()) {
        // A widget added through addSubWindow has its QMdiSubWindow as parent; qobject_cast gives
        // null for anything else.
        QMdiSubWindow *s = qobject_cast<QMdiSubWindow *>(filha->parentWidget());
        if (s && !s->close())
            return; // the child refused (e.g. its run is still being cancelled)
    }
    setUpdatesEnabled(false);
    struct Destrava {
        QWidget *w;
        ~Destrava() { w->setUpdatesEnabled(true); }
    } destrava{this};
    QWidget *w = cria();
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *s = m_mdi->addSubWindow(w);
    s->setAttribute(Qt::WA_DeleteOnClose);
    // Deferred to the next pass of the event loop, so the check runs after the destroyed subwindow
    // has been taken out of the list.
    connect(s, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { atualizaPCenter(); }); });
    m_centro->setCurrentWidget(m_mdi);
    PCenter->hide();
    s->showMaximized();
}

// Only returns to the panels page, and only when no subwindow is left; switching to the MDI page
// is done by abreFilha alone.
void TFrmPrincipalVEDEV2014::atualizaPCenter()
{
    if (m_mdi->subWindowList().isEmpty()) {
        m_centro->setCurrentIndex(0);
        PCenter->show();
    }
}

// With a visible child open, "Sair" closes only that child, and a refusal is not reported. With
// none, it asks for confirmation with No as the default, then closes the main window through
// closeEvent.
void TFrmPrincipalVEDEV2014::SpeedButton1Click()
{
    if (QWidget *filha = filhaAtiva()) {
        if (auto *s = qobject_cast<QMdiSubWindow *>(filha->parentWidget()))
            s->close();
        return;
    }
    if (mostraMensagem(QStringLiteral("Deseja Finalizar o Módulo VED-EV?"), QStringLiteral("Atenção"),
                       Icone::Pergunta, Sim | Nao, Nao) == Sim) {
        close();
    }
}

void TFrmPrincipalVEDEV2014::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // m_mostrada keeps later show events from connecting again.
    if (!m_mostrada) {
        m_mostrada = true;
        protegido([this] { primeiraExibicao(); }, this);
    }
}

// With no antesDeConectar, default parameters are used. banco is set before AberturaConexao is
// built, so errors from then on get the database-specific text from textoFalhaConexao. A failure
// inside antesDeConectar leaves banco empty and shows the raw message. If the person leaves while
// waiting, abandona runs, or encerra(4) when it is empty, and no error message is shown.
void TFrmPrincipalVEDEV2014::primeiraExibicao()
{
    QString causa, banco;
    try {
        db::ConnectionParams p;
        if (m_opcoes.antesDeConectar)
            p = m_opcoes.antesDeConectar();
        if (m_dm.Conexao.isOpen())
            m_dm.Conexao.close();
        banco = p.database;
        m_abertura = std::make_unique<AberturaConexao>(m_dm.Conexao, p);
        if (!esperaConexao(p.database)) {
            if (m_opcoes.abandona)
                m_opcoes.abandona();
            else if (m_opcoes.encerra)
                m_opcoes.encerra(4);
            return;
        }
        m_abertura->resultado();
        m_conectado = true;
    } catch (const Error &e) {
        causa = banco.isEmpty() ? e.message() : textoFalhaConexao(e, banco);
    } catch (const std::exception &e) {
        causa = QString::fromLocal8Bit(e.what());
    }
    // Every failure path ends with encerra(1) after the general message.
    if (!m_conectado) {
        // The cause first (a missing TOLM.INI, a wrong path...), so the user knows what to fix.
        if (!causa.isEmpty())
            mostraMensagem(causa, QStringLiteral("Erro"), Icone::Erro);
        mostraMensagem(QStringLiteral("Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!"),
                       QStringLiteral("Erro"), Icone::Erro);
        if (m_opcoes.encerra)
            m_opcoes.encerra(1);
        return;
    }
    // Runs outside the try, so a query error goes up to protegido in showEvent. With no row, the
    // year pane shows only its prefix and Scliente stays empty.
    m_dm.Conexao.query(QStringLiteral("select clnt1,mexer from cadcli"), m_dm.CdsAux);
    m_dm.CdsAux.first();
    if (!m_dm.CdsAux.isEmpty()) {
        Exerc->setText(QStringLiteral("Ex: ") + m_dm.CdsAux.text(u"MEXER"));
        Scliente->setText(m_dm.CdsAux.text(u"clnt1"));
    } else {
        Exerc->setText(QStringLiteral("Ex: "));
    }
}

// False before the first showing; true from the start of an attach until AberturaConexao reports
// it finished.
bool TFrmPrincipalVEDEV2014::conectando() const { return m_abertura && !m_abertura->terminou(); }

// Alternates espera(50) with up to 50 ms of event processing, so the window keeps responding. The
// wait dialog is built once, when decorrido() reaches limiteConexao. Its "Sair" sets the local
// saiu, which is seen after the next processEvents and returns false. The lambda captures saiu by
// reference, which holds because the dialog is owned by the unique_ptr and destroyed with this
// frame.
bool TFrmPrincipalVEDEV2014::esperaConexao(const QString &banco)
{
    std::unique_ptr<QDialog> espera;
    bool saiu = false;
    while (!m_abertura->espera(50)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (saiu)
            return false;
        if (!espera && m_abertura->decorrido().count() >= m_opcoes.limiteConexao) {
            espera = std::make_unique<QDialog>(this);
            espera->setObjectName(u"FrmSemResposta"_s);
            espera->setWindowTitle(u"Aguardando a Base de Dados"_s);
            auto *v = new QVBoxLayout(espera.get());
            auto *texto = new QLabel(quebrasDeLinha(textoConexaoSemResposta(banco, m_opcoes.limiteConexao)), espera.get());
            texto->setObjectName(u"LblSemResposta"_s);
            texto->setWordWrap(true);
            texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
            v->addWidget(texto);
            v->addWidget(new QLabel(u"O módulo continua aguardando; \"Sair\" encerra o programa."_s, espera.get()));
            auto *sair = new QPushButton(u"Sair"_s, espera.get());
            sair->setObjectName(u"BtnSair"_s);
            auto *h = new QHBoxLayout;
            h->addStretch(1);
            h->addWidget(sair);
            v->addLayout(h);
            connect(sair, &QPushButton::clicked, espera.get(), [&saiu] { saiu = true; });
            espera->setMinimumWidth(460);
            espera->show();
        }
    }
    return true;
}

void TFrmPrincipalVEDEV2014::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // Side margins follow the width; below 1024 pixels they are simply empty.
    const int lado = int(Arredonda((width() - 1024) / 2.0, 0));
    PLeft->setFixedWidth(qMax(0, lado));
    PRight->setFixedWidth(qMax(0, lado));
}

void TFrmPrincipalVEDEV2014::closeEvent(QCloseEvent *e)
{
    // Children close first. One that refuses (its run is being cancelled)
    // closes itself when the run returns; the program then closes too.
    m_mdi->closeAllSubWindows();
    // Subwindows still listed after closeAllSubWindows are the ones that refused.
    if (!m_mdi->subWindowList().isEmpty()) {
        e->ignore();
        // The retry connections are made only once. Each one, on the next event-loop pass, calls
        // close() again and so re-enters closeEvent, but only when the close is still pending and
        // no subwindow remains.
        if (!m_fecharPendente) {
            m_fecharPendente = true;
            for (QMdiSubWindow *s : m_mdi->subWindowList())
                connect(s, &QObject::destroyed, this, [this] {
                    QTimer::singleShot(0, this, [this] {
                        if (m_fecharPendente && m_mdi->subWindowList().isEmpty())
                            close();
                    });
                });
        }
        return;
    }
    // Closing the main window ends the program with code 0 through encerra.
    e->accept();
    if (m_opcoes.encerra)
        m_opcoes.encerra(0);
}

} // namespace vedev
