/*
 * Builds the sub-group and court-code edit windows on top of TFrmEdicao. Each constructor lays out
 * labelled fields in a grid under the table and binds them to row fields through campos(). Each
 * pick button opens a lookup list and writes the choice into the session's current row. Handlers
 * run inside executaGuardado, so a raised error becomes a message.
 */
#include "params/gui/FrmCadastros.h"

#include "params/core/Exercicio.h"
#include "params/core/JanelasVinculos.h"
#include "params/gui/CamposLigados.h"
#include "params/gui/FrmLocaliza.h"
#include "params/gui/FrmLocalizaPCASP.h"
#include "params/gui/Grade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev::params {

namespace {

// Puts the label in column coluna and the edit in the next column; largura caps how many
// characters the edit accepts.
QLineEdit *campoTexto(QGridLayout *g, int linha, int coluna, const QString &rotulo, const QString &nome, int largura,
                      QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(largura);
    g->addWidget(rotuloPara(e, rotulo), linha, coluna);
    g->addWidget(e, linha, coluna + 1);
    return e;
}

// The tooltip also names the button for screen readers, since its visible text is only three dots.
QToolButton *botaoConsulta(const QString &nome, const QString &dica, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(u"..."_s);
    b->setToolTip(dica);
    b->setAccessibleName(dica);
    return b;
}

// These three lists are read together by index i (field, label, filter prefix), so they must keep
// the same length and order; the loop counts kCamposContas.
const QStringList kCamposContas = {u"BALCO_TCE"_s, u"BALCO82111"_s, u"BALCO82112"_s, u"BALCO82113"_s, u"BALCO82114"_s};
const QStringList kRotulosContas = {u"Conta PCASP 7211XX"_s, u"Conta PCASP 82111XX"_s, u"Conta PCASP 82112XX"_s,
                                    u"Conta PCASP 82113XX"_s, u"Conta PCASP 8211402XX"_s};
const QStringList kPrefixosContas = {u"7211"_s, u"82111"_s, u"8211201"_s, u"8211301"_s, u"8211402"_s};

} // namespace

std::unique_ptr<TFrmLocaliza> criaLocSubGrupo(ContextoParametros &ctx, QWidget *parent,
                                              std::function<int(QDialog &)> executaModal)
{
    auto lista = std::make_unique<TFrmLocaliza>(ctx, definicaoLocSubGrupo(), parent);
    TFrmLocaliza *l = lista.get();
    QPushButton *novo = l->adicionaBotao(u"&Novo"_s, u"BtnNovo"_s);
    // ctx is captured by reference and must outlive the list. The connection's context object is
    // l, so the connection goes when the list is destroyed.
    QObject::connect(novo, &QPushButton::clicked, l, [&ctx, l, executaModal] {
        executaGuardado(ctx, [&] {
            TFrmCadSubGrupo cadastro(ctx, l);
            centraSobre(&cadastro, l);
            executaModal(cadastro);
            // The list is reloaded whether the new sub-group was confirmed or cancelled, so a new
            // one can be picked at once.
            l->rele();
        }, l);
    });
    return lista;
}

// ------------------------------------------------------------------ sub-groups

TFrmCadSubGrupo::TFrmCadSubGrupo(ContextoParametros &ctx, QWidget *parent)
    : TFrmEdicao(ctx, definicaoCadSubGrupo(), parent)
{
    auto *painel = new QWidget(this);
    auto *g = new QGridLayout(painel);
    EdtGrupo = campoTexto(g, 0, 0, u"Grupo"_s, u"EdtGrupo"_s, 4, painel);
    BtnGrupo = botaoConsulta(u"BtnGrupo"_s, u"Consulta tabela de Grupo"_s, painel);
    g->addWidget(BtnGrupo, 0, 2);
    EdtSubGrupo = campoTexto(g, 1, 0, u"SubGrupo"_s, u"EdtSubGrupo"_s, 2, painel);
    EdtDescricao = campoTexto(g, 2, 0, u"Descrição"_s, u"EdtDescricao"_s, 255, painel);
    g->setColumnStretch(1, 1);
    conteudo()->addWidget(painel);
    campos().liga(EdtGrupo, u"GRUPO"_s);
    campos().liga(EdtSubGrupo, u"SUBGRUPO"_s);
    campos().liga(EdtDescricao, u"DESCRICAO"_s);
    connect(BtnGrupo, &QToolButton::clicked, this, [this] { executaGuardado(m_ctx, [this] { BtnGrupoClick(); }, this); });
    resize(760, 520);
}

void TFrmCadSubGrupo::aposEntrarNaEdicao(bool) { EdtGrupo->setFocus(); }

void TFrmCadSubGrupo::BtnGrupoClick()
{
    TFrmLocaliza lista(m_ctx, definicaoLocGrupo(), this);
    // Nothing changes when the list is dismissed, has no row, or the chosen group is blank.
    if (!escolhe(lista) || lista.valor(u"GRUPO"_s).toString().trimmed().isEmpty())
        return;
    // A group whose DESDOBRA is "N" cannot have sub-groups, so that choice is refused before it
    // reaches the row.
    if (lista.valor(u"DESDOBRA"_s).toString().trimmed() == u"N"_s) {
        mostraMensagem(aviso(u"Não é permitido criar Subgrupo para este Grupo!!!"_s));
        return;
    }
    sessao().digita(u"GRUPO"_s, lista.valor(u"GRUPO"_s));
}

// ------------------------------------------------------------------ court codes

TFrmCadVinculo::TFrmCadVinculo(ContextoParametros &ctx, QWidget *parent)
    : TFrmEdicao(ctx, definicaoCadVinculo(anoExercicio(*ctx.conexao)), parent)
{
    // The exercise year is read from the connection while the base is built, so ctx.conexao must
    // be set before this window is constructed.
    resize(1000, 680);
    BtnClassificar = new QPushButton(u"Classificar Contas"_s, PnInc);
    BtnClassificar->setObjectName(u"BtnClassificar"_s);
    BtnClassificar->setAccessibleName(u"Classificar Contas"_s);
    BtnClassificar->setAutoDefault(false);
    cksobrescrever = new QCheckBox(u"Sobrescrever classificação \nExistente"_s, PnInc);
    cksobrescrever->setObjectName(u"cksobrescrever"_s);
    cksobrescrever->setAccessibleName(u"Sobrescrever classificação Existente"_s);
    // These are added after the bar's closing stretch, so they sit at its right end.
    barraAcoes()->addWidget(BtnClassificar);
    barraAcoes()->addWidget(cksobrescrever);

    auto *painel = new QWidget(this);
    auto *g = new QGridLayout(painel);
    EdtGrupo = campoTexto(g, 0, 0, u"Grupo"_s, u"EdtGrupo"_s, 4, painel);
    EdtSubGrupo = campoTexto(g, 1, 0, u"SubGrupo"_s, u"EdtSubGrupo"_s, 2, painel);
    BtnSubGrupo = botaoConsulta(u"BtnSubGrupo"_s, u"Consulta tabela de SubGrupo"_s, painel);
    g->addWidget(BtnSubGrupo, 1, 2);
    EdtDesdobro = campoTexto(g, 2, 0, u"Desdobro"_s, u"EdtDesdobro"_s, 3, painel);
    EdtDescricao = campoTexto(g, 3, 0, u"Descrição"_s, u"EdtDescricao"_s, 150, painel);
    CbTipo = new QComboBox(painel);
    CbTipo->setObjectName(u"CbTipo"_s);
    CbTipo->addItems({u"1 - Federal"_s, u"2 - Estadual"_s, u"3 - Municipal"_s});
    g->addWidget(rotuloPara(CbTipo, u"Tipo"_s), 4, 0);
    g->addWidget(CbTipo, 4, 1);
    EdtFinalidade = campoTexto(g, 5, 0, u"Finalidade"_s, u"EdtFinalidade"_s, 255, painel);
    // The account fields fill columns 3 to 5 of rows 0 to 4, beside the left fields. i is captured
    // by value, so each button opens the lookup for its own account.
    for (int i = 0; i < kCamposContas.size(); ++i) {
        QLineEdit *e = campoTexto(g, i, 3, kRotulosContas[i], u"Edt"_s + kCamposContas[i], 21, painel);
        QToolButton *b = botaoConsulta(u"Btn"_s + kCamposContas[i], u"Consulta tabela de Codigos Patrimoniais"_s, painel);
        g->addWidget(b, i, 5);
        EdtContas << e;
        BtnContas << b;
        campos().liga(e, kCamposContas[i]);
        connect(b, &QToolButton::clicked, this, [this, i] { executaGuardado(m_ctx, [this, i] { BtnContaClick(i); }, this); });
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    conteudo()->addWidget(painel);
    campos().liga(EdtGrupo, u"GRUPO"_s);
    campos().liga(EdtSubGrupo, u"SUBGRUPO"_s);
    campos().liga(EdtDesdobro, u"DESDOBRO"_s);
    campos().liga(EdtDescricao, u"DESCRICAO"_s);
    campos().liga(CbTipo, u"TIPO"_s);
    campos().liga(EdtFinalidade, u"FINALIDADE"_s);

    connect(BtnSubGrupo, &QToolButton::clicked, this, [this] { executaGuardado(m_ctx, [this] { BtnSubGrupoClick(); }, this); });
    connect(BtnClassificar, &QPushButton::clicked, this, [this] { executaGuardado(m_ctx, [this] { BtnClassificarClick(); }, this); });
}

// voltaANavegacao calls this after DesabilitaCampos has disabled every check box, so the box is
// turned back on here. aposEntrarNaEdicao disables it again after HabilitaCampos has enabled it.
void TFrmCadVinculo::aposVoltarANavegacao()
{
    cksobrescrever->setEnabled(true); // "Classificar Contas" works in browse mode
}

void TFrmCadVinculo::aposEntrarNaEdicao(bool insercao)
{
    cksobrescrever->setEnabled(false);
    if (insercao) {
        EdtGrupo->setFocus();
        return;
    }
    // TCE is read from the row being altered. The controls disabled here are enabled again by the
    // next HabilitaCampos.
    if (sessao().valor(u"TCE"_s).toString().trimmed() == u"S"_s) {
        // A court-defined code: only its type, purpose and accounts can change.
        for (QWidget *w : {static_cast<QWidget *>(EdtGrupo), static_cast<QWidget *>(EdtSubGrupo),
                           static_cast<QWidget *>(EdtDesdobro), static_cast<QWidget *>(EdtDescricao),
                           static_cast<QWidget *>(BtnSubGrupo)})
            w->setEnabled(false);
        CbTipo->setFocus();
    } else {
        EdtDescricao->setFocus();
    }
}

void TFrmCadVinculo::BtnSubGrupoClick()
{
    std::unique_ptr<TFrmLocaliza> lista = criaLocSubGrupo(m_ctx, this, executaModal);
    if (!escolhe(*lista) || lista->valor(u"GRUPO"_s).toString().trimmed().isEmpty())
        return;
    // recusaSubGrupo judges the chosen DESDOBRA and SUBGRUPO. A message back means the pick is
    // refused and the row is left as it was.
    if (const std::optional<Mensagem> recusa =
            recusaSubGrupo(lista->valor(u"DESDOBRA"_s).toString(), lista->valor(u"SUBGRUPO"_s).toString())) {
        mostraMensagem(*recusa);
        return;
    }
    // Group and sub-group are written together, so both come from the same list row.
    sessao().digita(u"GRUPO"_s, lista->valor(u"GRUPO"_s));
    sessao().digita(u"SUBGRUPO"_s, lista->valor(u"SUBGRUPO"_s));
}

void TFrmCadVinculo::BtnContaClick(int i)
{
    TFrmLocalizaPCASP pesquisa(m_ctx, this);
    const QString prefixo = kPrefixosContas[i];
    // Only chart accounts under the button's prefix are listed. For i = 1 the prefix is "82111",
    // so a BALCO starting with "82111" is kept and one starting with "7211" is dropped.
    pesquisa.sessao().defineFiltro([prefixo](const db::RowView &r) { return r.text(u"BALCO").startsWith(prefixo); });
    defineTag(&pesquisa, 2); // a call for a single account
    pesquisa.procura();
    // The account is written only when the list is accepted with a row; focus goes back to the
    // account's field either way.
    if (executa(pesquisa) == QDialog::Accepted && pesquisa.temLinha())
        sessao().digita(kCamposContas[i], pesquisa.valor(u"BALCO"_s));
    EdtContas[i]->setFocus();
}

void TFrmCadVinculo::BtnClassificarClick()
{
    // The wait token is held until the method returns; with no aguarde callback it is null and no
    // wait window appears.
    std::shared_ptr<void> aguarde = m_ctx.aguarde ? m_ctx.aguarde(this, QString()) : nullptr;
    DBGrid1->setUpdatesEnabled(false);
    // Retoma turns grid updates back on in its destructor, so they resume even when
    // classificaContas throws. Because it is declared after the token, it is destroyed first, and
    // the grid repaints before the wait window goes.
    struct Retoma {
        QWidget *w;
        ~Retoma() { w->setUpdatesEnabled(true); }
    } retoma{DBGrid1};
    classificaContas(sessao(), cksobrescrever->isChecked());
}

} // namespace vedev::params
