/*
 * Maps each button caption to the dialog it opens and runs that dialog modally. The caption list
 * and the chain of comparisons repeat the same eight strings, so a caption added to one must also
 * be added to the other. A caption with no match yields null, and opening it does nothing. Three
 * captions have no class of their own and get a plain TFrmEdicao over their definition.
 */
#include "params/gui/JanelasParametros.h"

#include "params/core/JanelasTipos.h"
#include "params/gui/FormBase.h"
#include "params/gui/FrmCadastros.h"
#include "params/gui/FrmEntidadeCODLO.h"
#include "params/gui/FrmPublicacao.h"
#include "params/gui/FrmReceitaDed.h"
#include "params/gui/FrmVinculo.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

const QStringList &botoesDeParametros()
{
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const QStringList botoes = {u"Publ. RGF/RREO"_s,   u"Org/Unid. Receitas"_s, u"Tipo Unid.Orçam."_s,
                                       u"Tipo Conta Banc."_s, u"Tipo Ficha Extra"_s,   u"Cad. Vinculo"_s,
                                       u"Vinculo VED/EV"_s,   u"Receitas Deduç."_s};
    return botoes;
}

std::unique_ptr<QDialog> criaJanelaParametros(const QString &botao, ContextoParametros &ctx, QWidget *parent)
{
    if (botao == u"Publ. RGF/RREO"_s)
        return std::make_unique<TFrmPublicacao>(ctx, parent);
    if (botao == u"Org/Unid. Receitas"_s)
        return std::make_unique<TFEntidadeCODLO>(ctx, parent);
    if (botao == u"Tipo Unid.Orçam."_s)
        return std::make_unique<TFrmEdicao>(ctx, definicaoUnidOrc(), parent);
    if (botao == u"Tipo Conta Banc."_s)
        return std::make_unique<TFrmEdicao>(ctx, definicaoContaBancaria(), parent);
    if (botao == u"Tipo Ficha Extra"_s)
        return std::make_unique<TFrmEdicao>(ctx, definicaoExtra(), parent);
    if (botao == u"Cad. Vinculo"_s)
        return std::make_unique<TFrmCadVinculo>(ctx, parent);
    if (botao == u"Vinculo VED/EV"_s)
        return std::make_unique<TFrmVinculo>(ctx, parent);
    if (botao == u"Receitas Deduç."_s)
        return std::make_unique<TFrmReceitaDed>(ctx, parent);
    return nullptr;
}

void abreJanelaParametros(const QString &botao, ContextoParametros &ctx, QWidget *principal)
{
    std::unique_ptr<QDialog> janela = criaJanelaParametros(botao, ctx, principal);
    if (!janela)
        return;
    // The dialog is centred before exec so it appears over the main window. The unique_ptr frees
    // it when exec returns.
    centraSobre(janela.get(), principal);
    janela->exec();
}

} // namespace vedev::params
