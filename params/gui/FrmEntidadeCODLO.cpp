/*
 * A modal dialog where each entity's default budget unit is set in a grid that stays in edit mode
 * from the first show until the dialog closes. The constructor builds an edit session over the
 * entity definition, a model over that session and a grid over the model. The session opens and
 * enters edit mode only on the first show. F2 opens the unit list filtered by the current row's
 * EMPRESA and writes the picked code. OK confirms and re-enters edit mode, and closing first asks
 * the session whether the pending edits allow it.
 */
#include "params/gui/FrmEntidadeCODLO.h"

#include "params/core/JanelasReceitas.h"
#include "params/gui/Cores.h"
#include "params/gui/FormBase.h"
#include "params/gui/FrmLocaliza.h"
#include "params/gui/Grade.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev::params {

TFEntidadeCODLO::TFEntidadeCODLO(ContextoParametros &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    DefinicaoJanela def = definicaoEntidadeCODLO();
    setObjectName(def.nome);
    setWindowTitle(def.legenda);
    setModal(true);
    pintaFundoJanela(this);
    resize(900, 480);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    PnTitulo = new PainelTitulo(def.titulo, this);
    PnTitulo->setObjectName(u"PnTitulo"_s);
    v->addWidget(PnTitulo);
    auto *instrucao = new QLabel(u"Selecione a Unidade Orçamentária padrão \npara as Entidades listadas abaixo"_s, this);
    instrucao->setContentsMargins(8, 2, 8, 2);
    v->addWidget(instrucao);

    // The definition is moved into the session here, so `def` is not read after this line; its
    // name, caption and title were taken above.
    m_sessao = std::make_unique<SessaoEdicao>(*ctx.conexao, std::move(def));
    // Errors from writing rows are turned into messages by the context's translator.
    m_sessao->defineTradutor(ctx.traduzErroAtualizacao);
    m_modelo = std::make_unique<ModeloRegistros>(*m_sessao);
    DBGrid1 = new GradeParametros(*m_modelo, this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setAccessibleName(u"Unidades Orçamentárias padrão por Entidade"_s);
    DBGrid1->impar = corWindows(12966618);
    DBGrid1->par = corWindows(16251385);
    DBGrid1->selecionada = corWindows(7124735);
    const int colUnidade = 2;
    // Only rows with a blank CODLO_TCE get special colours. A marked cell of such a row is red,
    // and otherwise only the unit column (index 2) shows the invalid-code colour. Rows that have a
    // code keep the grid's alternating colours.
    DBGrid1->pinta = [this, colUnidade](const QModelIndex &i, bool marcada, PinturaCelula &c) {
        const QString codigo = m_sessao->valor(i.row(), m_sessao->coluna(u"CODLO_TCE"_s)).toString().trimmed();
        if (!codigo.isEmpty())
            return;
        if (marcada)
            c.fundo = kVermelho;
        else if (i.column() == colUnidade)
            c.fundo = kCodigoInvalido;
    };
    auto *meio = new QWidget(this);
    auto *mv = new QVBoxLayout(meio);
    mv->setContentsMargins(6, 0, 6, 0);
    mv->addWidget(DBGrid1);
    v->addWidget(meio, 1);

    auto *barra = new QWidget(this);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(6, 2, 6, 6);
    h->addStretch(1);
    BtnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), u"&OK"_s, barra);
    BtnOk->setObjectName(u"BtnOk"_s);
    BtnOk->setAccessibleName(u"OK"_s);
    BtnOk->setAutoDefault(false);
    BtnVoltar = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), u"&Voltar"_s, barra);
    BtnVoltar->setObjectName(u"BtnVoltar"_s);
    BtnVoltar->setAccessibleName(u"Voltar"_s);
    BtnVoltar->setAutoDefault(false);
    h->addWidget(BtnOk);
    h->addWidget(BtnVoltar);
    v->addWidget(barra);

    // The OK click runs inside executaGuardado with the context and this dialog, as F2 does below.
    connect(BtnOk, &QPushButton::clicked, this, [this] { executaGuardado(m_ctx, [this] { BtnOkClick(); }, this); });
    connect(BtnVoltar, &QPushButton::clicked, this, [this] { close(); });
    // F2 is the only function key handled; the grid's other keys do nothing here.
    connect(DBGrid1, &GradeParametros::teclaFuncao, this, [this](int k) {
        if (k == Qt::Key_F2)
            executaGuardado(m_ctx, [this] { escolheUnidade(); }, this);
    });
}

TFEntidadeCODLO::~TFEntidadeCODLO() = default;

void TFEntidadeCODLO::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // m_mostrada makes the session open and enter edit mode only once, so showing the dialog again
    // keeps its rows and edits.
    if (m_mostrada)
        return;
    m_mostrada = true;
    executaGuardado(m_ctx, [this] {
        m_sessao->abre();
        m_sessao->alterar(); // the grid is editable at any time
        DBGrid1->modoEdicao(true);
    }, this);
}

void TFEntidadeCODLO::BtnOkClick()
{
    // Pushes any text still open in a grid editor into the session; without it the last typed cell
    // would not be confirmed.
    DBGrid1->gravaEditor();
    // A refused change is rolled back silently and stays pending.
    if (!m_sessao->confirmar())
        return;
    mostraMensagem(u"Alteração Salva Com Sucesso!"_s, u"VED-EV"_s);
    // After a successful write the session enters edit mode again, so the grid stays editable.
    m_sessao->alterar();
}

void TFEntidadeCODLO::escolheUnidade()
{
    // With no current row (an empty list) there is nothing to fill.
    if (m_sessao->linhaAtual() < 0)
        return;
    DBGrid1->gravaEditor();
    TFrmLocaliza lista(m_ctx, definicaoLocOrgaoUnidade(), this);
    // Limits the unit list to the units whose EMPRESA equals the current row's entity.
    lista.sessao().defineFiltro(db::RecordSet::fieldEquals(u"EMPRESA"_s, m_sessao->valor(u"EMPRESA"_s).toString()));
    centraSobre(&lista, this);
    // Cancelling, or confirming with no row in the list, leaves the row unchanged.
    if (executaModal(lista) != QDialog::Accepted || !lista.temLinha())
        return;
    // The organ code and the unit code are joined with no separator, e.g. "02" and "001" give
    // "02001".
    const QString codigo = lista.valor(u"CODORGAO"_s).toString() + lista.valor(u"CODUNDORCAMENTARIA"_s).toString();
    // The session is put back into edit mode before the value is set if it has left it.
    if (!m_sessao->emEdicao())
        m_sessao->alterar();
    // The unit name is copied only when defineValor accepts the code.
    if (m_sessao->defineValor(u"CODLO_TCE"_s, codigo))
        m_sessao->atribui(u"UNIDADE"_s, lista.valor(u"NOME"_s));
}

void TFEntidadeCODLO::closeEvent(QCloseEvent *e)
{
    // The editor's text is saved first, so podeFechar sees every pending change when it decides
    // whether closing may go on.
    DBGrid1->gravaEditor();
    if (!m_sessao->podeFechar()) {
        e->ignore();
        return;
    }
    e->accept();
    // Ends a running exec with Rejected, whatever was written before.
    QDialog::done(QDialog::Rejected);
}

// Esc goes through close(), so it meets the same pending-changes check as "Voltar".
void TFEntidadeCODLO::reject() { close(); }

} // namespace vedev::params
