/*
 * Wires the parameter windows into the main window. contextoDoPrograma fills a
 * params::ContextoParametros with the main connection, the default environment, and callbacks for
 * report preview, the wait window, update-error translation and exception handling.
 * ligaJanelasDeParametros then gives every button named by params::botoesDeParametros an action
 * that opens its window, unless the generation check reports a run in progress.
 */
#include "app/gui/AcoesParametros.h"

#include "base/gui/FrmAguardeVista.h"
#include "app/gui/FrmPrincipal.h"
#include "report/gui/PreviewRelatorio.h"
#include "base/Mensagem.h"
#include "errors/core/AppException.h"
#include "errors/core/TrataErroAtualizacao.h"
#include "params/gui/JanelasParametros.h"

using namespace Qt::StringLiterals;

namespace vedev {

const QString kMensagemGeracaoEmAndamento =
    u"Há uma geração de arquivos em andamento!\rAguarde o seu término (ou cancele-a) para alterar os parâmetros."_s;

params::ContextoParametros contextoDoPrograma(db::Connection &conexao)
{
    params::ContextoParametros ctx;
    ctx.conexao = &conexao;
    ctx.ambiente = ambientePadrao();
    ctx.visualizaRelatorio = [](const Relatorio &r, QWidget *pai) { mostraRelatorio(r, pai); };
    // The wait window comes back as a type-erased shared_ptr, so it stays on screen until the
    // caller drops the last copy.
    ctx.aguarde = [](QWidget *pai, const QString &texto) -> std::shared_ptr<void> {
        return std::make_shared<AguardeEscopo>(pai, texto);
    };
    ctx.traduzErroAtualizacao = [](const QString &erro) { TrataErroAtualizacao(erro); };
    ctx.trataExcecao = [](std::exception_ptr e, const QObject *origem) { trataExcecao(e, origem); };
    return ctx;
}

void ligaJanelasDeParametros(TFrmPrincipalVEDEV2014 &principal, params::ContextoParametros &ctx,
                             std::function<bool()> geracaoEmAndamento)
{
    for (const QString &botao : params::botoesDeParametros()) {
        // principal and ctx are captured by reference and must outlive the buttons; an empty
        // geracaoEmAndamento never blocks the window.
        principal.defineAcao(botao, [&principal, &ctx, geracaoEmAndamento, botao] {
            // A window writing the tables the run is reading would change the files half-way.
            if (geracaoEmAndamento && geracaoEmAndamento()) {
                mostraMensagem(kMensagemGeracaoEmAndamento, u"Atenção"_s, Icone::Aviso);
                return;
            }
            params::abreJanelaParametros(botao, ctx, &principal);
        });
    }
}

} // namespace vedev
