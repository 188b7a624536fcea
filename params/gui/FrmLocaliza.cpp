/*
 * A modal pick window with a title, a grid over an edit session built from the definition, and a
 * bottom bar with a label and confirm/cancel buttons. The list is read the first time the window
 * is shown, through the overridable aoMostrar. Callers read the chosen row with valor and temLinha
 * after the dialog returns. defineBusca adds sorting by column and jumping to a row by typing, and
 * done lets podeSair refuse any way of closing.
 */
#include "params/gui/FrmLocaliza.h"

#include "params/gui/Cores.h"
#include "params/gui/FormBase.h"
#include "params/gui/Grade.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev::params {

TFrmLocaliza::TFrmLocaliza(ContextoParametros &ctx, DefinicaoJanela def, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(def.nome);
    setModal(true);
    pintaFundoJanela(this);
    resize(720, 460);
    // The title is copied because the definition is moved into the session on the next line.
    const QString titulo = def.titulo;
    m_sessao = std::make_unique<SessaoEdicao>(*ctx.conexao, std::move(def));
    m_sessao->defineTradutor(ctx.traduzErroAtualizacao);
    m_modelo = std::make_unique<ModeloRegistros>(*m_sessao);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    PnTitulo = new PainelTitulo(titulo, this);
    PnTitulo->setObjectName(u"PnTitulo"_s);
    v->addWidget(PnTitulo);
    auto *meio = new QWidget(this);
    m_conteudo = new QVBoxLayout(meio);
    m_conteudo->setContentsMargins(6, 0, 6, 0);
    m_grade = new GradeParametros(*m_modelo, meio);
    m_grade->setObjectName(u"DBGrid1"_s);
    m_grade->setAccessibleName(titulo.trimmed());
    m_conteudo->addWidget(m_grade, 1);
    v->addWidget(meio, 1);

    auto *barra = new QWidget(this);
    m_barra = new QHBoxLayout(barra);
    m_barra->setContentsMargins(6, 2, 6, 6);
    // The label reads "..." until a caller sets its text.
    lblCampo = new QLabel(u"..."_s, barra);
    lblCampo->setObjectName(u"lblCampo"_s);
    lblCampo->setAccessibleName(u"Registro de origem"_s);
    m_barra->addWidget(lblCampo, 1);
    BtnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), u"&Confirmar"_s, barra);
    BtnOk->setObjectName(u"BtnOk"_s);
    BtnOk->setAccessibleName(u"Confirmar"_s);
    BtnOk->setAutoDefault(false);
    BtnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), u"Cancela&r"_s, barra);
    BtnCancel->setObjectName(u"BtnCancel"_s);
    BtnCancel->setAccessibleName(u"Cancelar"_s);
    BtnCancel->setAutoDefault(false);
    m_barra->addWidget(BtnOk);
    m_barra->addWidget(BtnCancel);
    v->addWidget(barra);

    // "Confirmar", a double click or Enter accept the dialog; the session's current row is the
    // pick the caller reads.
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grade, &GradeParametros::confirmaLinha, this, &QDialog::accept);
}

TFrmLocaliza::~TFrmLocaliza() = default;

QPushButton *TFrmLocaliza::adicionaBotao(const QString &texto, const QString &nome)
{
    // The button is created in the bottom bar and inserted at BtnOk's index. Each new button
    // therefore lands immediately left of "Confirmar", after any added before it.
    auto *b = new QPushButton(texto, BtnOk->parentWidget());
    b->setObjectName(nome);
    QString acessivel = texto;
    // The accessible name is the text without mnemonic ampersands, e.g. "&Novo" gives "Novo".
    b->setAccessibleName(acessivel.remove(u'&'));
    b->setAutoDefault(false);
    m_barra->insertWidget(m_barra->indexOf(BtnOk), b);
    return b;
}

db::Value TFrmLocaliza::valor(const QString &campo) const
{
    // Returns a null value when there is no current row or the list has no such field, instead of
    // asking the session.
    if (m_sessao->linhaAtual() < 0 || m_sessao->coluna(campo) < 0)
        return db::Value();
    return m_sessao->valor(campo);
}

void TFrmLocaliza::rele() { m_sessao->abre(); }

void TFrmLocaliza::defineBusca(const QString &campoBusca)
{
    m_campoBusca = campoBusca;
    m_grade->installEventFilter(this);
    m_grade->horizontalHeader()->setSectionsClickable(true);
    connect(m_grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // A click on a column title sorts by that column's field and moves to the first row.
        m_sessao->ordena(m_modelo->colunaGrade(c).campo);
        m_sessao->vaiPara(0);
    });
}

bool TFrmLocaliza::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_grade && e->type() == QEvent::KeyPress && !m_campoBusca.isEmpty()) {
        const QString t = static_cast<QKeyEvent *>(e)->text();
        // Only a single printable, non-space character starts a search; other keys reach the grid
        // normally.
        if (t.size() == 1 && t[0].isPrint() && !t[0].isSpace()) {
            // The list is sorted by the search field first, so the match found is the first one in
            // that order.
            m_sessao->ordena(m_campoBusca);
            // The scan runs from the top. When no row matches, the current row stays, and the key
            // is consumed either way.
            for (int i = 0; i < m_sessao->linhas(); ++i) {
                if (m_sessao->valor(i, m_sessao->coluna(m_campoBusca)).toString().startsWith(t, Qt::CaseInsensitive)) {
                    m_sessao->vaiPara(i);
                    m_grade->setCurrentIndex(m_modelo->index(i, 0));
                    break;
                }
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmLocaliza::showEvent(QShowEvent *e)
{
    const QString legenda = m_sessao->definicao().legenda;
    // An empty caption falls back to legendaPadrao.
    setWindowTitle(legenda.isEmpty() ? legendaPadrao() : legenda);
    // aoMostrar runs on every show, before the base showEvent. The base version reads the list
    // only once, through m_aberta.
    executaGuardado(m_ctx, [this] { aoMostrar(); }, this);
    QDialog::showEvent(e);
    m_grade->setFocus();
}

void TFrmLocaliza::aoMostrar()
{
    if (m_aberta)
        return;
    m_aberta = true;
    m_sessao->abre();
}

void TFrmLocaliza::done(int r)
{
    // With podeSair unset every close goes through. When it returns false, the window stays open
    // for accept and reject alike.
    if (podeSair && !podeSair())
        return;
    QDialog::done(r);
}

} // namespace vedev::params
