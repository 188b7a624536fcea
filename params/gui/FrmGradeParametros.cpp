/*
 * Moves a grid-only edit window over one table definition between browse mode and edit mode. The
 * definition chooses which buttons show and is then moved into the session that the model and grid
 * read. The table is opened, in browse mode, on the first show. "Alterar" enters edit mode, and
 * function keys pressed while editing open the code list named by the definition's keys.
 * "Confirmar" or "Cancelar" return to browse mode, and closing asks the session first.
 */
#include "params/gui/FrmGradeParametros.h"

#include "errors/core/AppException.h"
#include "params/core/JanelasTipos.h"
#include "params/core/RelatorioParametros.h"
#include "params/gui/FrmLocaliza.h"
#include "params/gui/Grade.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev::params {

TFrmGradeParametros::TFrmGradeParametros(ContextoParametros &ctx, DefinicaoJanela def, QWidget *parent)
    : TFormBase(parent), m_ctx(ctx)
{
    setObjectName(def.nome);
    PnTitulo->setText(def.titulo);
    PnTitulo->setAccessibleName(def.titulo.trimmed());
    // The button panels follow the definition's flags; "Localizar" is always hidden and "Sair"
    // always shown.
    pnlBtnIncluir->setVisible(def.inserir);
    pnlBtnExcluir->setVisible(def.excluir);
    pnlBtnAlterar->setVisible(def.alterar);
    pnlBtnLocalizar->hide();
    pnlBtnImprimir->setVisible(def.imprimir);
    pnlBtnSair->show();

    // From here on the definition is read only through m_sessao, because `def` has been moved.
    m_sessao = std::make_unique<SessaoEdicao>(*ctx.conexao, std::move(def));
    m_modelo = std::make_unique<ModeloRegistros>(*m_sessao);
    DBGrid1 = new GradeParametros(*m_modelo, this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setAccessibleName(m_sessao->definicao().titulo.trimmed());
    defineTag(DBGrid1, 66);
    conteudo()->addWidget(DBGrid1);

    // Turns a member function into a slot that runs it inside protegido with this window.
    const auto guarda = [this](void (TFrmGradeParametros::*f)()) {
        return [this, f] { protegido([this, f] { (this->*f)(); }, this); };
    };
    connect(BtnAlterar, &QPushButton::clicked, this, guarda(&TFrmGradeParametros::BtnAlterarClick));
    connect(BtnOk, &QPushButton::clicked, this, guarda(&TFrmGradeParametros::BtnOkClick));
    connect(BtnCancel, &QPushButton::clicked, this, guarda(&TFrmGradeParametros::BtnCancelClick));
    connect(BtnImprimir, &QPushButton::clicked, this, guarda(&TFrmGradeParametros::BtnImprimirClick));
    connect(DBGrid1, &GradeParametros::teclaFuncao, this,
            [this](int k) { protegido([this, k] { teclaFuncao(k); }, this); });
    // A double click on the grid of an edit window acts as "Alterar".
    connect(DBGrid1, &GradeParametros::confirmaLinha, this, [this] {
        // The click is forwarded only when "Alterar" is visible and enabled. A window without it,
        // or one already editing, ignores the double click.
        if (BtnAlterar->isVisible() && BtnAlterar->isEnabled())
            BtnAlterar->click();
    });
}

TFrmGradeParametros::~TFrmGradeParametros() = default;

void TFrmGradeParametros::showEvent(QShowEvent *e)
{
    TFormBase::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    protegido([this] {
        // Browse mode is set before the rows are read.
        voltaANavegacao();
        m_sessao->abre();
    }, this);
}

void TFrmGradeParametros::voltaANavegacao()
{
    defineModo(false);
    DBGrid1->modoEdicao(false);
}

void TFrmGradeParametros::entraNaEdicao()
{
    defineModo(true);
    // The grid alone is enabled again, in the window colour.
    DBGrid1->setEnabled(true);
    QPalette p = DBGrid1->palette();
    p.setColor(QPalette::Base, style()->standardPalette().color(QPalette::Base));
    DBGrid1->setPalette(p);
    DBGrid1->modoEdicao(true);
    DBGrid1->setFocus();
}

void TFrmGradeParametros::BtnAlterarClick()
{
    // When the session refuses to alter, the window stays in browse mode.
    if (!m_sessao->alterar())
        return;
    entraNaEdicao();
}

void TFrmGradeParametros::BtnOkClick()
{
    // Editor text reaches the session before the confirm; if the confirm is refused the window
    // stays in edit mode.
    DBGrid1->gravaEditor();
    if (!m_sessao->confirmar())
        return;
    voltaANavegacao();
}

void TFrmGradeParametros::BtnCancelClick()
{
    // The open editor's text is dropped first, so nothing is written back into the session after
    // it cancels.
    DBGrid1->descartaEditor();
    m_sessao->cancelar();
    voltaANavegacao();
}

void TFrmGradeParametros::BtnImprimirClick()
{
    // Printing does nothing when the context has no preview function.
    if (m_ctx.visualizaRelatorio)
        m_ctx.visualizaRelatorio(relatorioDaJanela(m_sessao->definicao(), m_sessao->registros()), this);
}

bool TFrmGradeParametros::podeFechar()
{
    // When this returns false the window stays open in its current mode; when it returns true the
    // window is back in browse mode.
    DBGrid1->gravaEditor();
    if (!m_sessao->podeFechar())
        return false;
    voltaANavegacao();
    return true;
}

void TFrmGradeParametros::teclaFuncao(int tecla)
{
    // Only in edit mode, that is while "Alterar" is disabled.
    if (!m_sessao->emEdicao())
        return;
    // The first key entry that matches wins. A tag of 0 or more opens the shared identifier list,
    // and a negative tag goes to the subclass's escolhaPropria. A key with no entry does nothing.
    for (const TeclaEscolha &t : m_sessao->definicao().teclas) {
        if (t.tecla != tecla)
            continue;
        if (t.tag >= 0)
            escolheCodigo(t);
        else
            escolhaPropria(t);
        return;
    }
}

bool TFrmGradeParametros::escolhe(TFrmLocaliza &lista)
{
    centraSobre(&lista, this);
    // True needs both an accepted dialog and a current row in the list.
    return executaModal(lista) == QDialog::Accepted && lista.temLinha();
}

void TFrmGradeParametros::escolheCodigo(const TeclaEscolha &t)
{
    // The list definition comes from the key's tag, and the same tag is set on the list window.
    TFrmLocaliza lista(m_ctx, definicaoLocIdentificador(t.tag), this);
    defineTag(&lista, t.tag);
    // The label keeps its default "..." unless the definition gives rotuloEscolha.
    if (m_sessao->definicao().rotuloEscolha)
        lista.lblCampo->setText(m_sessao->definicao().rotuloEscolha(*m_sessao));
    if (!escolhe(lista))
        return;
    // The identifier is read as text. With comoInteiro it is converted by toInt, so "12" becomes
    // 12 and text that is not a number becomes 0.
    const QString codigo = lista.valor(u"Identificador"_s).toString();
    m_sessao->defineValor(t.campoDestino, t.comoInteiro ? db::Value(codigo.toInt()) : db::Value(codigo));
}

} // namespace vedev::params
