/*
 * Builds the revenue-deduction edit window and the pick list of the court's deduction headings,
 * both read from the court's XML table in the auxiliary-tables folder. The grid paints the code
 * column green and marks cells red when the row's COD_TCE is rejected by the deduction table that
 * the definition shares with the painter. F2 opens the pick list and writes the chosen CODIGO into
 * the field that asked for it. The list will not close on a synthetic heading (TIPO "S") and
 * paints those headings differently.
 */
#include "params/gui/FrmReceitaDed.h"

#include "params/gui/Cores.h"
#include "params/gui/FrmLocaliza.h"
#include "params/gui/Grade.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace vedev::params {

QString arquivoTabelaReceitas(const ContextoParametros &ctx)
{
    return localizaArquivo(CaminhoPadrao(u"TD"_s, ctx.ambiente), u"VEDEV_RECEITAS_2013.XML"_s);
}

std::unique_ptr<TFrmLocaliza> criaListaReceitaDeducao(ContextoParametros &ctx, const QString &arquivo, QWidget *parent)
{
    auto lista = std::make_unique<TFrmLocaliza>(ctx, definicaoListaReceitaDeducao(arquivo), parent);
    lista->lblCampo->setObjectName(u"lblReceita"_s);
    TFrmLocaliza *l = lista.get();
    // A heading is synthetic when its TIPO, trimmed, is exactly "S". The lambdas hold the raw
    // pointer, which stays valid as long as the returned list lives.
    const auto sintetica = [l](int linha) {
        SessaoEdicao &s = l->sessao();
        return s.valor(linha, s.coluna(u"TIPO"_s)).toString().trimmed() == u"S"_s;
    };
    l->podeSair = [l, sintetica] {
        // With no row, or on an analytic row, the list may close. On a synthetic row it shows a
        // message and stays open.
        if (!l->temLinha() || !sintetica(l->sessao().linhaAtual()))
            return true;
        mostraMensagem(u"Conta Sintética não pode ser Relacionada!"_s, u"VED-EV"_s);
        return false;
    };
    GradeParametros *g = l->grade();
    g->impar = corWindows(12966618);
    g->par = corWindows(16251385);
    g->selecionada = corWindows(7124735);
    // Synthetic rows are bold when selected and green otherwise; analytic rows keep the common
    // colours.
    g->pinta = [sintetica](const QModelIndex &i, bool marcada, PinturaCelula &c) {
        if (!sintetica(i.row()))
            return;
        if (marcada)
            c.negrito = true;
        else
            c.fundo = kVerdeDinheiro;
    };
    return lista;
}

TFrmReceitaDed::TFrmReceitaDed(ContextoParametros &ctx, QWidget *parent)
    : TFrmReceitaDed(ctx, arquivoTabelaReceitas(ctx), std::make_shared<TabelaDeducoes>(), parent)
{
}

TFrmReceitaDed::TFrmReceitaDed(ContextoParametros &ctx, const QString &arquivo, std::shared_ptr<TabelaDeducoes> tabela,
                               QWidget *parent)
    : TFrmEdicao(ctx, definicaoReceitaDed(arquivo, tabela), parent), m_arquivo(arquivo), m_tabela(tabela)
{
    // Column 4 is the code column the painter highlights.
    const int colCodigo = 4;
    DBGrid1->pinta = [this, colCodigo](const QModelIndex &i, bool marcada, PinturaCelula &c) {
        if (i.column() == colCodigo && !marcada)
            c.fundo = kVerdeDinheiro;
        // Every cell of a row is checked against that row's COD_TCE. When the code is invalid, the
        // selected cell turns red, and the code cell turns to the invalid-code colour when it is
        // not selected.
        const QString codigo = sessao().valor(i.row(), sessao().coluna(u"COD_TCE"_s)).toString();
        if (m_tabela->codigoValido(codigo))
            return;
        if (marcada)
            c.fundo = kVermelho;
        else if (i.column() == colCodigo)
            c.fundo = kCodigoInvalido;
    };
}

void TFrmReceitaDed::escolhaPropria(const TeclaEscolha &t)
{
    std::unique_ptr<TFrmLocaliza> lista = criaListaReceitaDeducao(m_ctx, m_arquivo, this);
    lista->lblCampo->setText(sessao().definicao().rotuloEscolha(sessao()));
    // When escolhe returns false, nothing is written to the field.
    if (!escolhe(*lista))
        return;
    sessao().defineValor(t.campoDestino, lista->valor(u"CODIGO"_s));
}

} // namespace vedev::params
