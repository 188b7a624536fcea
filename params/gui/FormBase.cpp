/*
 * Builds the frame shared by the parameter windows and switches their controls between browse and
 * edit mode. TFormBase stacks the title bar, the action bar, a content layout that subclasses fill
 * through conteudo(), and the confirmation bar. Each button sits inside its own panel, so a
 * subclass can hide the panel. defineModo records the mode and then runs aplicaModo over every
 * child, which decides by the control's kind, tag and object name. Closing goes through
 * closeEvent, which asks podeFechar; Esc reaches it through reject.
 */
#include "params/gui/FormBase.h"

#include "format/Rotinas.h"
#include "params/gui/Cores.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev::params {

PainelTitulo::PainelTitulo(const QString &texto, QWidget *parent) : QLabel(texto, parent)
{
    QFont f = font();
    f.setPointSize(15);
    f.setBold(true);
    setFont(f);
    setMinimumHeight(36);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAccessibleName(texto.trimmed());
}

void PainelTitulo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The gradient runs from the left edge to the right, so it stretches with the bar. QLabel's
    // own painting is not called, so the text is drawn here in white with 4 pixels of margin on
    // each side.
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, kTituloInicio);
    g.setColorAt(1, kTituloFim);
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect().adjusted(4, 0, -4, 0), int(alignment()), text());
}

// The tag lives in a dynamic property, and toInt on a property that was never set yields 0.
int tagDe(const QWidget *w) { return w->property("tag").toInt(); }
void defineTag(QWidget *w, int tag) { w->setProperty("tag", tag); }

QString legendaPadrao() { return u"VED-EV (Vrs. "_s + VersaoExe() + u")"_s; }

void pintaFundoJanela(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kFundoJanela);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel *rotuloPara(QWidget *campo, const QString &texto)
{
    // The label takes the control's parent, so the control must already have one. The accessible
    // name drops the mnemonic ampersand and folds blanks, e.g. "&Grupo" gives "Grupo".
    auto *l = new QLabel(texto, campo->parentWidget());
    l->setBuddy(campo);
    QString nome = texto;
    campo->setAccessibleName(nome.remove(u'&').simplified());
    return l;
}

void centraSobre(QWidget *janela, QWidget *sobre)
{
    // With no window to centre on, the primary screen's free area is used; with no screen the rect
    // is invalid and the window stays put. Example: an area of 0,0 1920x1080 has centre (959,
    // 539), so an 860x560 window moves to (529, 259).
    const QRect area = sobre ? sobre->frameGeometry()
                     : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
    if (area.isValid())
        janela->move(area.center() - QPoint(janela->width() / 2, janela->height() / 2));
}

namespace {

void pintaFundo(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

QColor corJanela(const QWidget *w) { return w->style()->standardPalette().color(QPalette::Base); }
QColor corBotao(const QWidget *w) { return w->style()->standardPalette().color(QPalette::Button); }

// Controls that belong to another control (a grid's cell editor, a combo's
// or a date field's own text) follow their owner.
bool parteDeOutro(const QWidget *w, const QWidget *janela)
{
    // Walks up from the control's parent and stops at the window. A combo's inner line edit is
    // therefore skipped here and left to the combo's own branch.
    for (const QWidget *p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p))
            return true;
    return false;
}

void aplicaModo(QWidget *janela, bool edicao)
{
    const QList<QWidget *> todos = janela->findChildren<QWidget *>();
    for (QWidget *w : todos) {
        if (parteDeOutro(w, janela))
            continue;
        const int tag = tagDe(w);
        // In edit mode this enables the control and paints its text area in the style's base
        // colour; in browse mode it disables the control and paints it the grey field colour.
        const auto campo = [&](bool repinta) {
            w->setEnabled(edicao);
            pintaFundo(w, edicao ? corJanela(w) : kCampoDesabilitado);
            if (repinta)
                w->update();
        };
        if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            // A memo tagged 99 keeps its state and colour in both modes.
            if (tag != 99)
                campo(true);
            (void)memo;
        } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            campo(true);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            campo(false);
            // A plain list loses its choice; one bound to a field keeps the field's value.
            if (!edicao && !combo->property("ligado").toBool())
                combo->setCurrentIndex(-1);
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QToolButton *>(w)) {
            w->setEnabled(edicao);
        } else if (qobject_cast<QAbstractItemView *>(w)) {
            // A view tagged 2 follows edit mode; any other view is enabled only in browse mode.
            // Its colour depends on bege = (tag == 55) == edicao: an untagged or 66-tagged grid is
            // beige while browsing and button-coloured while editing, and a 55-tagged grid is the
            // other way round.
            if (tag == 2) {
                w->setEnabled(edicao);
                pintaFundo(w, edicao ? kGradeBege : corBotao(w));
            } else {
                w->setEnabled(!edicao);
                const bool bege = (tag == 55) == edicao;
                pintaFundo(w, bege ? kGradeBege : corBotao(w));
            }
        } else if (qobject_cast<QPushButton *>(w)) {
            // Names are compared in upper case, so "BtnOk" matches. Every other push button,
            // "Sair" and the action buttons included, is enabled only in browse mode, and tag 2
            // reverses either rule.
            const QString nome = w->objectName().toUpper();
            const bool confirmacao = nome == u"BTNOK"_s || nome == u"BTNCANCEL"_s;
            const bool habilitado = confirmacao ? edicao : !edicao;
            w->setEnabled(tag == 2 ? !habilitado : habilitado);
        }
    }
}

QPushButton *botaoEmPainel(QWidget *barra, QHBoxLayout *layout, const QString &painel, const QString &nome,
                           const QString &texto, QStyle::StandardPixmap icone, QWidget **pnl)
{
    auto *p = new QWidget(barra);
    p->setObjectName(painel);
    auto *l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    // autoDefault is off, so Enter in a field does not press a button of the dialog.
    auto *b = new QPushButton(barra->style()->standardIcon(icone), texto, p);
    b->setObjectName(nome);
    b->setMinimumSize(96, 34);
    b->setAutoDefault(false);
    QString acessivel = texto;
    b->setAccessibleName(acessivel.remove(u'&'));
    l->addWidget(b);
    layout->addWidget(p);
    *pnl = p;
    return b;
}

} // namespace

void DesabilitaCampos(QWidget *janela) { aplicaModo(janela, false); }
void HabilitaCampos(QWidget *janela) { aplicaModo(janela, true); }

TFormBase::TFormBase(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormBase"_s);
    setModal(true);
    pintaFundoJanela(this);
    resize(860, 560);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    PnTitulo = new PainelTitulo(QString(), this);
    PnTitulo->setObjectName(u"PnTitulo"_s);
    v->addWidget(PnTitulo);

    PnInc = new QWidget(this);
    PnInc->setObjectName(u"PnInc"_s);
    m_barraAcoes = new QHBoxLayout(PnInc);
    m_barraAcoes->setContentsMargins(6, 2, 6, 2);
    BtnIncluir = botaoEmPainel(PnInc, m_barraAcoes, u"pnlBtnIncluir"_s, u"BtnIncluir"_s, u"&Inserir"_s,
                               QStyle::SP_FileDialogNewFolder, &pnlBtnIncluir);
    BtnAlterar = botaoEmPainel(PnInc, m_barraAcoes, u"pnlBtnAlterar"_s, u"BtnAlterar"_s, u"&Alterar"_s,
                               QStyle::SP_FileDialogDetailedView, &pnlBtnAlterar);
    BtnExcluir = botaoEmPainel(PnInc, m_barraAcoes, u"pnlBtnExcluir"_s, u"BtnExcluir"_s, u"&Excluir"_s,
                               QStyle::SP_TrashIcon, &pnlBtnExcluir);
    BtnLocalizar = botaoEmPainel(PnInc, m_barraAcoes, u"pnlBtnLocalizar"_s, u"BtnLocalizar"_s, u"&Localizar"_s,
                                 QStyle::SP_FileDialogContentsView, &pnlBtnLocalizar);
    BtnImprimir = botaoEmPainel(PnInc, m_barraAcoes, u"pnlBtnImprimir"_s, u"BtnImprimir"_s, u"Im&primir"_s,
                                QStyle::SP_FileIcon, &pnlBtnImprimir);
    // The stretch closes the action bar, so buttons that a subclass adds later sit to its right.
    m_barraAcoes->addStretch(1);
    v->addWidget(PnInc);

    auto *meio = new QWidget(this);
    m_conteudo = new QVBoxLayout(meio);
    m_conteudo->setContentsMargins(6, 0, 6, 0);
    v->addWidget(meio, 1);

    PnConf = new QWidget(this);
    PnConf->setObjectName(u"PnConf"_s);
    auto *conf = new QHBoxLayout(PnConf);
    conf->setContentsMargins(6, 2, 6, 6);
    conf->addStretch(1);
    QWidget *pnlOk = nullptr, *pnlCancel = nullptr;
    BtnOk = botaoEmPainel(PnConf, conf, u"pnlBtnOk"_s, u"BtnOk"_s, u"&Confirmar"_s, QStyle::SP_DialogApplyButton, &pnlOk);
    BtnCancel = botaoEmPainel(PnConf, conf, u"pnlBtnCancel"_s, u"BtnCancel"_s, u"Cancela&r"_s,
                              QStyle::SP_DialogCancelButton, &pnlCancel);
    BtnSair = botaoEmPainel(PnConf, conf, u"pnlBtnSair"_s, u"BtnSair"_s, u"Sair (Esc)"_s, QStyle::SP_DialogCloseButton,
                            &pnlBtnSair);
    pnlBtnSair->hide(); // each concrete window shows it
    v->addWidget(PnConf);
    // Sair goes through close(), and so through closeEvent and podeFechar, just like the window's
    // own close button.
    connect(BtnSair, &QPushButton::clicked, this, [this] { close(); });
}

void TFormBase::defineModo(bool edicao)
{
    // The mode is stored before the controls change, so reject() reads the current one.
    m_edicao = edicao;
    if (edicao)
        HabilitaCampos(this);
    else
        DesabilitaCampos(this);
}

void TFormBase::showEvent(QShowEvent *e)
{
    setWindowTitle(legendaPadrao());
    QDialog::showEvent(e);
}

void TFormBase::closeEvent(QCloseEvent *e)
{
    // An ignored event keeps the window open. On acceptance the dialog ends with Rejected, so the
    // modal call that opened it returns.
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    e->accept();
    QDialog::done(QDialog::Rejected);
}

void TFormBase::reject()
{
    // Esc in edit mode acts as Cancelar only while that button can be clicked. Otherwise the
    // window tries to close, which podeFechar can refuse.
    if (m_edicao && BtnCancel->isVisible() && BtnCancel->isEnabled()) {
        BtnCancel->click();
        return;
    }
    close();
}

} // namespace vedev::params
