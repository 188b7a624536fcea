/*
 * Builds the publication window on top of the common edit window: a row of labelled fields for
 * type, bimester, year, date and place, each bound by column name to the record session, and a
 * text panel that sits over the whole window. The Texto button shows the panel and Fechar hides
 * it. resizeEvent keeps the panel 5 pixels inside the window on every resize. Entering edit mode
 * enables both buttons and puts focus on the type. Going back to browse disables them and hides
 * the panel.
 */
#include "params/gui/FrmPublicacao.h"

#include "params/core/JanelaPublicacao.h"
#include "params/gui/CamposLigados.h"
#include "params/gui/FormBase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev::params {

namespace {

// Names the widget, then adds its label (from rotuloPara) and the widget itself to the row in that
// order. It returns the widget with its own type, so the caller can go on setting it up in one
// expression.
template<class W>
W *comRotulo(QHBoxLayout *h, const QString &rotulo, const QString &nome, W *w)
{
    w->setObjectName(nome);
    h->addWidget(rotuloPara(w, rotulo));
    h->addWidget(w);
    return w;
}

} // namespace

TFrmPublicacao::TFrmPublicacao(ContextoParametros &ctx, QWidget *parent)
    : TFrmEdicao(ctx, definicaoPublicacao(), parent)
{
    auto *painel = new QWidget(this);
    auto *h = new QHBoxLayout(painel);
    h->setContentsMargins(0, 4, 0, 4);
    CbTipo = comRotulo(h, u"Tipo"_s, u"CbTipo"_s, new QComboBox(painel));
    CbTipo->addItems({u"RGF"_s, u"RREO"_s});
    EdtBimestre = comRotulo(h, u"Bim."_s, u"EdtBimestre"_s, new QLineEdit(painel));
    // A single character is accepted for the bimester.
    EdtBimestre->setMaxLength(1);
    EdtBimestre->setMaximumWidth(40);
    EdtExercicio = comRotulo(h, u"Exerc."_s, u"EdtExercicio"_s, new QLineEdit(painel));
    EdtExercicio->setMaxLength(4);
    EdtExercicio->setMaximumWidth(60);
    EdtData = comRotulo(h, u"Data Publicação"_s, u"EdtData"_s, new QDateEdit(painel));
    EdtData->setCalendarPopup(true);
    EdtData->setDisplayFormat(u"dd/MM/yyyy"_s);
    EdtData->setMinimumDate(QDate(1900, 1, 1));
    EdtData->setSpecialValueText(u" "_s); // the minimum date reads as no date
    EdtLocal = comRotulo(h, u"Local de Publicação"_s, u"EdtLocal"_s, new QLineEdit(painel));
    EdtLocal->setMaxLength(255);
    BtnTexto = new QPushButton(u"&Texto"_s, painel);
    BtnTexto->setObjectName(u"BtnTexto"_s);
    BtnTexto->setAccessibleName(u"Texto"_s);
    // Not auto-default, so Enter typed in one of the fields does not press Texto.
    BtnTexto->setAutoDefault(false);
    h->addWidget(BtnTexto);
    conteudo()->addWidget(painel);

    // The text panel covers the window while it is shown.
    pntexto = new QWidget(this);
    pntexto->setObjectName(u"pntexto"_s);
    pintaFundoJanela(pntexto);
    auto *v = new QVBoxLayout(pntexto);
    auto *titulo = new QLabel(u"   Texto da Publicação"_s, pntexto);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(12);
    titulo->setFont(f);
    v->addWidget(titulo);
    MemoTexto = new QPlainTextEdit(pntexto);
    MemoTexto->setObjectName(u"MemoTexto"_s);
    MemoTexto->setAccessibleName(u"Texto da Publicação"_s);
    v->addWidget(MemoTexto, 1);
    BtnFechar = new QPushButton(u"&Fechar"_s, pntexto);
    BtnFechar->setObjectName(u"BtnFechar"_s);
    BtnFechar->setAccessibleName(u"Fechar"_s);
    BtnFechar->setAutoDefault(false);
    v->addWidget(BtnFechar, 0, Qt::AlignRight);
    // Starts hidden; only the Texto button shows it.
    pntexto->hide();

    campos().liga(CbTipo, u"TIPO"_s);
    campos().liga(EdtBimestre, u"BIMESTRE"_s);
    campos().liga(EdtExercicio, u"EXERCICIO"_s);
    campos().liga(EdtData, u"DATA"_s);
    campos().liga(EdtLocal, u"LOCAL"_s);
    // The memo on the hidden panel is bound like the other fields, so its column is tied to the
    // session whether or not the panel is open.
    campos().liga(MemoTexto, u"TEXTO"_s);
    connect(BtnTexto, &QPushButton::clicked, this, [this] {
        pntexto->show();
        // raise keeps the panel above its sibling widgets, so it covers the row of fields and the
        // rest of the window.
        pntexto->raise();
        MemoTexto->setFocus();
    });
    connect(BtnFechar, &QPushButton::clicked, pntexto, &QWidget::hide);
}

void TFrmPublicacao::resizeEvent(QResizeEvent *e)
{
    TFrmEdicao::resizeEvent(e);
    // The panel is in no layout, so its geometry is set by hand with a 5 px margin on each side.
    // For example, a 600x400 window gives a 590x390 panel at (5,5).
    pntexto->setGeometry(5, 5, width() - 10, height() - 10);
}

void TFrmPublicacao::aposEntrarNaEdicao(bool)
{
    BtnTexto->setEnabled(true);
    BtnFechar->setEnabled(true);
    // Focus goes to the first field of the row once editing starts.
    CbTipo->setFocus();
}

void TFrmPublicacao::aposVoltarANavegacao()
{
    BtnTexto->setEnabled(false);
    BtnFechar->setEnabled(false);
    // The panel is hidden on leaving edit mode, so an open text panel does not stay over the
    // window while browsing.
    pntexto->hide();
}

} // namespace vedev::params
