/*
 * Edit window for resource links, built from the definition for the exercise year read from the
 * connection. F2 opens the list of that year's court codes. If the chosen row has a forbidden
 * DESDOBRO, the window only shows a warning. Otherwise the row's VINCULO_TCE goes into the field
 * that asked for it.
 */
#include "params/gui/FrmVinculo.h"

#include "params/core/Exercicio.h"
#include "params/core/JanelasVinculos.h"
#include "params/gui/FrmLocaliza.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace vedev::params {

TFrmVinculo::TFrmVinculo(ContextoParametros &ctx, QWidget *parent)
    : TFrmEdicao(ctx, definicaoVinculo(anoExercicio(*ctx.conexao)), parent), m_ano(anoExercicio(*ctx.conexao))
{
}

void TFrmVinculo::escolhaPropria(const TeclaEscolha &t)
{
    TFrmLocaliza lista(m_ctx, definicaoListaVinculo(m_ano), this);
    lista.lblCampo->setText(sessao().definicao().rotuloEscolha(sessao()));
    if (!escolhe(lista))
        return;
    if (desdobroProibido(lista.valor(u"DESDOBRO"_s).toString())) {
        mostraMensagem(aviso(kMensagemDesdobroXXX));
        return;
    }
    sessao().defineValor(t.campoDestino, lista.valor(u"VINCULO_TCE"_s));
}

} // namespace vedev::params
