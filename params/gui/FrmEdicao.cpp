/*
 * Runs the edit cycle that the parameter edit windows share. The constructor builds a SessaoEdicao
 * from the window definition, a model and grid over it, and wires each button through
 * executaGuardado. Inserir and Alterar ask the session first and enter edit mode only when it
 * agrees. Confirmar and closing first flush the grid editor and the bound fields into the row.
 */
#include "params/gui/FrmEdicao.h"

#include "params/core/JanelasTipos.h"
#include "params/core/RelatorioParametros.h"
#include "params/gui/CamposLigados.h"
#include "params/gui/FrmLocaliza.h"
#include "params/gui/Grade.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev::params {

TFrmEdicao::TFrmEdicao(ContextoParametros &ctx, DefinicaoJanela def, QWidget *parent)
    : TFormBase(parent), m_ctx(ctx)
{
    // The definition is read here, before it is moved into the session; after the move it is
    // reached only through m_sessao->definicao().
    setObjectName(def.nome);
    PnTitulo->setText(def.titulo);
    PnTitulo->setAccessibleName(def.titulo.trimmed());
    pnlBtnIncluir->setVisible(def.inserir);
    pnlBtnExcluir->setVisible(def.excluir);
    pnlBtnAlterar->setVisible(def.alterar);
    pnlBtnLocalizar->hide();
    pnlBtnImprimir->setVisible(def.imprimir);
    pnlBtnSair->show();

    m_sessao = std::make_unique<SessaoEdicao>(*ctx.conexao, std::move(def));
    m_sessao->defineTradutor(ctx.traduzErroAtualizacao);
    m_modelo = std::make_unique<ModeloRegistros>(*m_sessao);
    DBGrid1 = new GradeParametros(*m_modelo, this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setAccessibleName(m_sessao->definicao().titulo.trimmed());
    // Tag 66 is neither 2 nor 55, so DesabilitaCampos enables the grid in beige and HabilitaCampos
    // disables it.
    defineTag(DBGrid1, 66);
    conteudo()->addWidget(DBGrid1, 1);

    const auto guarda = [this](void (TFrmEdicao::*f)()) {
        return [this, f] { executaGuardado(m_ctx, [this, f] { (this->*f)(); }, this); };
    };
    connect(BtnIncluir, &QPushButton::clicked, this, guarda(&TFrmEdicao::BtnIncluirClick));
    connect(BtnAlterar, &QPushButton::clicked, this, guarda(&TFrmEdicao::BtnAlterarClick));
    connect(BtnExcluir, &QPushButton::clicked, this, guarda(&TFrmEdicao::BtnExcluirClick));
    connect(BtnOk, &QPushButton::clicked, this, guarda(&TFrmEdicao::BtnOkClick));
    connect(BtnCancel, &QPushButton::clicked, this, guarda(&TFrmEdicao::BtnCancelClick));
    connect(BtnImprimir, &QPushButton::clicked, this, guarda(&TFrmEdicao::BtnImprimirClick));
    connect(DBGrid1, &GradeParametros::teclaFuncao, this,
            [this](int k) { executaGuardado(m_ctx, [this, k] { teclaFuncao(k); }, this); });
    // A double click on the grid of an edit window acts as "Alterar".
    connect(DBGrid1, &GradeParametros::confirmaLinha, this, [this] {
        // Alterar is disabled in edit mode, so a double click then does nothing.
        if (BtnAlterar->isVisible() && BtnAlterar->isEnabled())
            BtnAlterar->click();
    });
}

TFrmEdicao::~TFrmEdicao() = default;

CamposLigados &TFrmEdicao::campos()
{
    // The bound fields are created on first use. Windows that bind no fields keep m_campos null,
    // which is why BtnOkClick and podeFechar test it.
    if (!m_campos)
        m_campos = new CamposLigados(*m_sessao, this);
    return *m_campos;
}

void TFrmEdicao::showEvent(QShowEvent *e)
{
    TFormBase::showEvent(e);
    // Only the first show opens the session, and the window enters browse mode before the rows
    // load.
    if (m_mostrada)
        return;
    m_mostrada = true;
    executaGuardado(m_ctx, [this] {
        voltaANavegacao();
        m_sessao->abre();
    }, this);
}

void TFrmEdicao::voltaANavegacao()
{
    defineModo(false);
    DBGrid1->modoEdicao(false);
    aposVoltarANavegacao();
}

void TFrmEdicao::entraNaEdicao(bool insercao)
{
    defineModo(true);
    // defineModo(true) has just disabled the grid; a definition that edits in the grid turns it
    // back on here.
    if (m_sessao->definicao().editaNaGrade) {
        // The grid alone is enabled again, in the window colour.
        DBGrid1->setEnabled(true);
        QPalette p = DBGrid1->palette();
        p.setColor(QPalette::Base, style()->standardPalette().color(QPalette::Base));
        DBGrid1->setPalette(p);
        DBGrid1->modoEdicao(true);
        DBGrid1->setFocus();
    }
    aposEntrarNaEdicao(insercao);
}

void TFrmEdicao::BtnIncluirClick()
{
    if (m_sessao->inserir())
        entraNaEdicao(true);
}

void TFrmEdicao::BtnAlterarClick()
{
    if (m_sessao->alterar())
        entraNaEdicao(false);
}

void TFrmEdicao::BtnExcluirClick()
{
    if (m_sessao->excluir())
        voltaANavegacao();
}

void TFrmEdicao::BtnOkClick()
{
    DBGrid1->gravaEditor();
    if (m_campos)
        m_campos->gravaConteudo();
    // On refusal the window stays in edit mode, and focus goes to the control bound to the failing
    // field, if there is one.
    if (!m_sessao->confirmar()) {
        if (m_campos) {
            if (QWidget *w = m_campos->controle(m_sessao->campoComFalha()))
                w->setFocus();
        }
        return;
    }
    voltaANavegacao();
}

void TFrmEdicao::BtnCancelClick()
{
    // The open cell editor is dropped first, so its text is not written into the row being
    // cancelled.
    DBGrid1->descartaEditor();
    m_sessao->cancelar();
    voltaANavegacao();
}

void TFrmEdicao::BtnImprimirClick()
{
    if (m_ctx.visualizaRelatorio)
        m_ctx.visualizaRelatorio(relatorioDaJanela(m_sessao->definicao(), m_sessao->registros()), this);
}

bool TFrmEdicao::podeFechar()
{
    DBGrid1->gravaEditor();
    if (m_campos)
        m_campos->gravaConteudo();
    // When the session refuses, the window stays open in its mode; otherwise it returns to browse
    // mode before closing.
    if (!m_sessao->podeFechar())
        return false;
    voltaANavegacao();
    return true;
}

void TFrmEdicao::teclaFuncao(int tecla)
{
    // Only in edit mode, that is while "Alterar" is disabled.
    if (!m_sessao->emEdicao())
        return;
    // Only the first entry for the key is used. A tag of 0 or more opens the identifier list for
    // that tag, and a negative tag opens the window's own choice.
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

int TFrmEdicao::executa(QDialog &d)
{
    centraSobre(&d, this);
    return executaModal(d);
}

bool TFrmEdicao::escolhe(TFrmLocaliza &lista)
{
    return executa(lista) == QDialog::Accepted && lista.temLinha();
}

void TFrmEdicao::escolheCodigo(const TeclaEscolha &t)
{
    TFrmLocaliza lista(m_ctx, definicaoLocIdentificador(t.tag), this);
    defineTag(&lista, t.tag);
    if (m_sessao->definicao().rotuloEscolha)
        lista.lblCampo->setText(m_sessao->definicao().rotuloEscolha(*m_sessao));
    if (!escolhe(lista))
        return;
    const QString codigo = lista.valor(u"Identificador"_s).toString();
    // The identifier goes in as text, or as its toInt when comoInteiro is set: "12" gives 12, and
    // non-numeric text gives 0.
    m_sessao->defineValor(t.campoDestino, t.comoInteiro ? db::Value(codigo.toInt()) : db::Value(codigo));
}

} // namespace vedev::params
