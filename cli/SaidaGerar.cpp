/*
 * Turns a run's outcome into what vedev-gerar prints and returns: an error-log row as one
 * tab-separated line, an environment failure as one or more messages, and a Gerador result as an
 * exit code.
 */
#include "cli/SaidaGerar.h"

#include "base/Mensagem.h"
#include "errors/core/AppException.h"

using namespace Qt::StringLiterals;

namespace vedev {

QString linhaDoLog(const LinhaLog &l)
{
    // "\r\n" is replaced first so the pair becomes a single blank rather than two.
    auto umaLinha = [](QString t) {
        t.replace(u"\r\n"_s, u" "_s);
        t.replace(u'\r', u' ');
        t.replace(u'\n', u' ');
        return t;
    };
    return umaLinha(l.tipo) + u'\t' + umaLinha(l.arquivo) + u'\t' + umaLinha(l.problema) + u'\t' + umaLinha(l.correcao);
}

void mostraFalha(std::exception_ptr e)
{
    const ErroCapturado erro = classificaErro(e);
    const QList<RespostaErro> respostas = respostasAppException(erro, false);
    // With no prepared answer for the error, a generic message shows the captured text.
    if (respostas.isEmpty()) {
        mostraMensagem(u"O seguinte erro ocorreu...\rErro:"_s + erro.mensagem, u"Erro"_s, Icone::Erro);
        return;
    }
    for (const RespostaErro &r : respostas)
        mostraMensagem(r.mensagem);
}

int codigoSaida(Gerador::Resultado r)
{
    switch (r) {
    case Gerador::Resultado::Sucesso: return SaidaSucesso;
    case Gerador::Resultado::ErrosIndicativos: return SaidaIndicativos;
    case Gerador::Resultado::ErrosImpeditivos: return SaidaImpeditivos;
    case Gerador::Resultado::InterrompidoValidacao:
    case Gerador::Resultado::InterrompidoVerificacao: return SaidaInterrompida;
    case Gerador::Resultado::Cancelado: return SaidaCancelada;
    case Gerador::Resultado::DiarioNaoTravado: // the remittance is not complete until its journal is locked
    case Gerador::Resultado::Falha:
    case Gerador::Resultado::Nenhum: break;
    }
    // Falha, Nenhum and DiarioNaoTravado, and any value the switch does not list, end as
    // SaidaAmbiente (4).
    return SaidaAmbiente;
}

} // namespace vedev
