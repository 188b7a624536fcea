/*
 * An account-plan search window built on the generic pick window, together with the entity pick
 * that it uses. A PesquisaPlano holds the criteria behind the list. Each show clears them and
 * recomputes balances for the typed entity, and "Procurar" or Enter rebuild the criteria from the
 * fields. Every change reopens the session to show the result. The entity field is checked when it
 * is left, and the entity list opens when the field names no entity; m_escolhendo keeps that list
 * from reopening itself when it takes the focus.
 */
#include "params/gui/FrmLocalizaPCASP.h"

#include "format/Formata.h"
#include "params/gui/Cores.h"
#include "params/gui/FormBase.h"
#include "params/gui/Grade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vedev::params {

std::unique_ptr<TFrmLocaliza> criaPesquisaEmpresa(ContextoParametros &ctx, QWidget *parent)
{
    // The entity list sorts by a column-title click and jumps to the first NOME that begins with a
    // typed character.
    auto w = std::make_unique<TFrmLocaliza>(ctx, definicaoPesquisaEmpresa(), parent);
    w->defineBusca(u"NOME"_s);
    w->resize(560, 420);
    return w;
}

TFrmLocalizaPCASP::TFrmLocalizaPCASP(ContextoParametros &ctx, QWidget *parent)
    : TFrmLocalizaPCASP(ctx, PesquisaPlano(), parent)
{
}

TFrmLocalizaPCASP::TFrmLocalizaPCASP(ContextoParametros &ctx, PesquisaPlano pesquisa, QWidget *parent)
    : TFrmLocaliza(ctx, pesquisa.definicao(), parent), m_ctx(ctx), m_pesquisa(pesquisa)
{
    resize(980, 620);
    auto *painel = new QWidget(this);
    auto *g = new QGridLayout(painel);
    g->setContentsMargins(0, 4, 0, 4);
    auto *barra = new QLabel(u"LOCALIZAR POR"_s, painel);
    QFont f = barra->font();
    f.setBold(true);
    barra->setFont(f);
    g->addWidget(barra, 0, 0, 1, 6);

    EdtCodigo = new QLineEdit(painel);
    EdtCodigo->setObjectName(u"EdtCodigo"_s);
    // Groups of one and two digits separated by dots, with blanks shown as "_". procura passes the
    // text through SoNumeros.
    EdtCodigo->setInputMask(u"0.0.0.0.0.00.00.00.00.00.00;_"_s);
    EdtDescricao = new QLineEdit(painel);
    EdtDescricao->setObjectName(u"EdtDescricao"_s);
    EdtDescricao->setMaxLength(88); // a term and its two "%" fit the title's width
    CbSistema = new QComboBox(painel);
    CbSistema->setObjectName(u"CbSistema"_s);
    EdtEntidade = new QLineEdit(painel);
    EdtEntidade->setObjectName(u"EdtEntidade"_s);
    BtnEntidade = new QToolButton(painel);
    BtnEntidade->setObjectName(u"BtnEntidade"_s);
    BtnEntidade->setText(u"..."_s);
    BtnEntidade->setToolTip(u"Consulta tabela de Entidades"_s);
    BtnEntidade->setAccessibleName(u"Consulta tabela de Entidades"_s);
    CbDetalhamento = new QComboBox(painel);
    CbDetalhamento->setObjectName(u"CbDetalhamento"_s);
    CbDetalhamento->setMaxVisibleItems(15);
    CkUsuario = new QCheckBox(u"Filtrar contas inseridas pelo usuário"_s, painel);
    CkUsuario->setObjectName(u"CkUsuario"_s);
    BtnProcurar = new QPushButton(u"&Procurar"_s, painel);
    BtnProcurar->setObjectName(u"BtnProcurar"_s);
    BtnProcurar->setAccessibleName(u"Procurar"_s);
    BtnProcurar->setAutoDefault(false);

    g->addWidget(rotuloPara(EdtCodigo, u"Código"_s), 1, 0);
    g->addWidget(EdtCodigo, 1, 1);
    g->addWidget(new QLabel(u"OU"_s, painel), 1, 2);
    g->addWidget(rotuloPara(EdtDescricao, u"Descrição"_s), 1, 3);
    g->addWidget(EdtDescricao, 1, 4, 1, 2);
    g->addWidget(rotuloPara(CbSistema, u"Sistema"_s), 2, 0);
    g->addWidget(CbSistema, 2, 1);
    g->addWidget(rotuloPara(EdtEntidade, u"Entidade"_s), 2, 3);
    auto *ent = new QHBoxLayout;
    ent->addWidget(EdtEntidade);
    ent->addWidget(BtnEntidade);
    g->addLayout(ent, 2, 4);
    g->addWidget(rotuloPara(CbDetalhamento, u"Detalhamento (Conta  Corrente)"_s), 3, 0);
    g->addWidget(CbDetalhamento, 3, 1);
    g->addWidget(CkUsuario, 3, 3, 1, 2);
    g->addWidget(BtnProcurar, 3, 5);
    // The criteria panel goes above the grid and the function memo below it.
    conteudo()->insertWidget(0, painel);

    MemoFuncao = new QPlainTextEdit(this);
    MemoFuncao->setObjectName(u"MemoFuncao"_s);
    MemoFuncao->setAccessibleName(u"Função da conta"_s);
    MemoFuncao->setReadOnly(true);
    MemoFuncao->setMaximumHeight(80);
    conteudo()->addWidget(MemoFuncao);

    GradeParametros *gr = grade();
    // A marked cell is white on a dark colour. Otherwise, rows whose TIPO is "S" get red text on a
    // light background, and all other rows keep the grid's colours.
    gr->pinta = [this](const QModelIndex &i, bool marcada, PinturaCelula &c) {
        if (marcada) {
            c.texto = Qt::white;
            c.fundo = corWindows(8404992);
            return;
        }
        SessaoEdicao &s = sessao();
        if (s.valor(i.row(), s.coluna(u"TIPO"_s)).toString().trimmed() == u"S"_s) {
            c.texto = Qt::red;
            c.fundo = corWindows(15527129);
        }
    };
    // The memo shows the current row's FUNCAO, or nothing when there is no row. It is refreshed
    // when the row changes and when the session is reset.
    const auto mostraFuncao = [this] {
        MemoFuncao->setPlainText(temLinha() ? valor(u"FUNCAO"_s).toString() : QString());
    };
    connect(&sessao(), &SessaoEdicao::atualMudou, this, mostraFuncao);
    connect(&sessao(), &SessaoEdicao::reiniciado, this, mostraFuncao);

    const auto guarda = [this](void (TFrmLocalizaPCASP::*f)()) {
        return [this, f] { executaGuardado(m_ctx, [this, f] { (this->*f)(); }, this); };
    };
    connect(BtnProcurar, &QPushButton::clicked, this, guarda(&TFrmLocalizaPCASP::procura));
    connect(BtnEntidade, &QToolButton::clicked, this, guarda(&TFrmLocalizaPCASP::escolheEntidade));
    // Choosing a system runs the search at once.
    connect(CbSistema, &QComboBox::activated, this, guarda(&TFrmLocalizaPCASP::procura));
    connect(CkUsuario, &QCheckBox::toggled, this, [this](bool marcado) {
        // Either way a filter set by the caller is replaced.
        executaGuardado(m_ctx, [this, marcado] {
            // When checked, only rows with a non-null USUARIO are kept; when unchecked, the filter
            // is cleared.
            sessao().defineFiltro(marcado ? db::RecordSet::Filter([](const db::RowView &r) {
                return !r.value(u"USUARIO").isNull();
            })
                                          : db::RecordSet::Filter());
        }, this);
    });
    // Enter is handled for the three edits, and the combo is watched only for its first focus.
    for (QWidget *w : {static_cast<QWidget *>(EdtCodigo), static_cast<QWidget *>(EdtDescricao),
                       static_cast<QWidget *>(EdtEntidade), static_cast<QWidget *>(CbDetalhamento)})
        w->installEventFilter(this);
}

bool TFrmLocalizaPCASP::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && (o == EdtCodigo || o == EdtDescricao || o == EdtEntidade)) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // Enter on the entity field checks the entity first and then searches. The focus moves to
        // the grid, and the key is consumed.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            executaGuardado(m_ctx, [this, o] {
                if (o == EdtEntidade)
                    saiDaEntidade();
                procura();
            }, this);
            grade()->setFocus();
            return true;
        }
    }
    // Leaving the entity field checks it, except while the entity list is open and has taken the
    // focus.
    if (e->type() == QEvent::FocusOut && o == EdtEntidade && !m_escolhendo)
        executaGuardado(m_ctx, [this] { saiDaEntidade(); }, this);
    // The detail list is loaded once, on the first focus, with an empty first item.
    if (e->type() == QEvent::FocusIn && o == CbDetalhamento && !m_detalhesLidos) {
        m_detalhesLidos = true;
        executaGuardado(m_ctx, [this] {
            CbDetalhamento->addItem(QString());
            CbDetalhamento->addItems(detalhamentosDoPlano(*m_ctx.conexao));
        }, this);
    }
    return TFrmLocaliza::eventFilter(o, e);
}

void TFrmLocalizaPCASP::calculaSaldos()
{
    // Balances are computed for the entity text as typed, without trimming, and then the list is
    // read again.
    m_pesquisa.calculaSaldos(*m_ctx.conexao, EdtEntidade->text());
    sessao().abre();
}

void TFrmLocalizaPCASP::aoMostrar()
{
    // Each show clears the criteria and rebuilds the system combo with an empty first item, so a
    // previous system choice is lost.
    m_pesquisa.semCondicoes();
    calculaSaldos();
    CbSistema->clear();
    CbSistema->addItem(QString());
    CbSistema->addItems(gruposDoPlano(*m_ctx.conexao));
}

void TFrmLocalizaPCASP::procura()
{
    PesquisaPlano::Criterios c;
    c.sistema = CbSistema->currentText();
    c.descricao = EdtDescricao->text();
    c.codigo = SoNumeros(EdtCodigo->text());
    c.detalhamento = CbDetalhamento->currentText();
    // Only the code field is cleared after its text is taken; the description, system and detail
    // stay.
    EdtCodigo->clear();
    m_pesquisa.procura(c);
    sessao().abre();
}

void TFrmLocalizaPCASP::saiDaEntidade()
{
    const QString texto = EdtEntidade->text().trimmed();
    // A blank or known entity recalculates the balances. An unknown one opens the entity list
    // instead, and that list reruns aoMostrar.
    if (!texto.isEmpty() && !nomeDaEntidade(*m_ctx.conexao, texto)) {
        escolheEntidade();
        return;
    }
    calculaSaldos();
}

void TFrmLocalizaPCASP::escolheEntidade()
{
    if (m_escolhendo)
        return; // the entity window takes the focus from the field it fills
    m_escolhendo = true;
    // Fim resets m_escolhendo on every way out of this function, including an exception.
    struct Fim {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_escolhendo};
    std::unique_ptr<TFrmLocaliza> empresas = criaPesquisaEmpresa(m_ctx, this);
    centraSobre(empresas.get(), this);
    // The field is filled only on an accepted pick with a row; otherwise it keeps the typed text.
    if (executaModal(*empresas) == QDialog::Accepted && empresas->temLinha())
        EdtEntidade->setText(empresas->valor(u"EMPRESA"_s).toString());
    if (EdtEntidade->isEnabled())
        EdtEntidade->setFocus();
    // aoMostrar also clears the search criteria and refills the system combo, so any search under
    // way starts over.
    aoMostrar(); // back from the entity window the list is read again
}

} // namespace vedev::params
