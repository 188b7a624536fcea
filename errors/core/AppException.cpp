/*
 * Turns a caught exception into user messages and follow-up actions. classificaErro rethrows the
 * exception_ptr to sort it into a TipoErro with its text and engine code. respostasAppException
 * maps that result to replies, either through ordered text rules (bancoDados, outro) or through
 * the engine-code table. TfrmAppException::AppException shows each reply and carries out its
 * action. trataExcecao is the noexcept entry point: it uses the handler in g_tratador or, when
 * none is set, shows the bare text. A static initializer registers trataExcecao and
 * motivoAppException as soon as this code is linked in.
 */
#include "errors/core/AppException.h"

#include "base/Errors.h"
#include "base/MotivoErro.h"
#include "errors/core/MensagemErroInterbase.h"
#include "errors/core/TextoErro.h"

#include <QCoreApplication>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <variant>

using namespace vedev::texto;
using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Line separator used inside every message built here.
const QString r = QStringLiteral("\r");

Mensagem atencao(const QString &texto, Icone icone = Icone::Informacao)
{
    return Mensagem{texto, QStringLiteral("Atenção"), icone, Ok, Ok};
}

RespostaErro resposta(const QString &texto, Icone icone = Icone::Informacao)
{
    return RespostaErro{atencao(texto, icone), AcaoErro::Nenhuma};
}

RespostaErro estrutura(const QString &texto)
{
    return RespostaErro{Mensagem{texto, QStringLiteral("ERRO DE ESTRUTURA"), Icone::Informacao, Ok, Ok},
                        AcaoErro::Nenhuma};
}

// The engine's own text follows the fixed prefix, and the reply asks for a reconnect.
RespostaErro reconexao(const QString &m)
{
    return RespostaErro{atencao(u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!"_s + m), AcaoErro::Reconecta};
}

QString site() { return QString::fromUtf16(SiteDownloads); }

QString linhaComo()
{
    return u"Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!"_s;
}

// "Field" at F: the table is the text before ": Field", the field the text
// behind the opening quote up to the next apostrophe.
void tabelaECampo(const QString &m, QString &tabela, QString &campo)
{
    // Positions are counted from 1, as the copy from 1 shows, and a position of 0 means not found.
    // For "CLIENTE: Field 'NOME' not found": f = 10, the table is the first 7 characters,
    // "CLIENTE", the name starts at 17 and the next apostrophe is at 21, giving "NOME".
    const int f = posicao(QStringLiteral("Field"), m);
    tabela = copia(m, 1, f - 3);
    const int inicio = f + 7;
    const int apostrofo = posicao(QStringLiteral("'"), m, inicio);
    campo = apostrofo ? copia(m, inicio, apostrofo - inicio) : resto(m, inicio);
}

QString estruturaA(const QString &campo, const QString &tabela)
{
    return u"O Campo \""_s + campo + u"\" não foi encontrado na tabela "_s + tabela + u"!! "_s + r
        + u"Atualize a estrutura dos arquivos!!!"_s + r + linhaComo() + r + r
        + u"Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \""_s
        + site() + u"\" - \"Downloads\"."_s;
}

QString estruturaB(const QString &campo)
{
    return u"O Tipo do Campo \""_s + campo + u"\" foi modificado !!  "_s + r
        + u"Atualize a estrutura dos arquivos!!!"_s + r
        + u"Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!"_s
        + r + r
        + u"Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site \""_s
        + site() + u"\" - \"Downloads\"."_s;
}

QString estruturaC(const QString &tabela)
{
    return u"A Tabela \""_s + tabela + u"\" não foi encontrada no banco de dados !! "_s + r
        + u"Atualize a estrutura dos arquivos!!!"_s + r + linhaComo() + r + r
        + u"Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo atualizador automático ou pela internet no site \""_s
        + site() + u"\" - \"Downloads\". "_s;
}

QString estruturaD(const QString &coluna)
{
    return u"O Campo \""_s + coluna + u"\" não foi encontrado na tabela !! "_s + r
        + u"Atualize a estrutura dos arquivos!!!"_s + r + linhaComo() + r + r
        + u"Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através do módulo \"atualizador automático via internet\" ou pelo site \""_s
        + site() + u"\" - \"Downloads\"."_s;
}

// "<value> is not a valid value for field '<field>'. The allowed range is <low> to <high>".
// The "to" is looked for inside the range part, so a value or field name
// holding those letters does not move the cut.
QString mensagemFaixa(const QString &m)
{
    // The fixed offsets follow the phrase lengths: a + 32 skips the 30-character phrase plus a
    // space and a quote, and b - a - 35 stops before the "'. " ahead of "The". For "150 is not a
    // valid value for field 'PercPerda'. The allowed range is 0 to 100" the result reads <150%>,
    // <Percentual da Perda>, <0> and <100%>.
    const int a = posicao(QStringLiteral("is not a valid value for field"), m);
    const int b = posicao(QStringLiteral("The allowed range is"), m);
    const int t = posicao(QStringLiteral("to"), m, b ? b + 20 : 1);
    const QString valor = copia(m, 1, a - 1).trimmed();
    QString campo = copia(m, a + 32, b - a - 35).trimmed();
    const QString minimo = copia(m, b + 20, t - b - 20).trimmed();
    const QString maximo = resto(m, t + 2).trimmed();
    if (campo == QLatin1String("PercConsumo"))
        campo = QStringLiteral("Percentual de Consumo");
    else if (campo == QLatin1String("PercPerda"))
        campo = QStringLiteral("Percentual da Perda");
    return u"O Valor Informado de: <"_s + valor + u"%> é Inválido!!  O Valor do Campo  <"_s + campo
        + u">  deve estar entre  <"_s + minimo + u">  e  <"_s + maximo + u"%>"_s;
}

QList<RespostaErro> bancoDados(const QString &m)
{
    // The upper-cased copy is used for the case-insensitive tests; the rest match the original
    // text.
    const QString M = maiusculasAZ(m);
    const auto contem = [&m](QStringView t) { return m.contains(t); };

    if (contem(u"Field") && M.contains(u"NOT FOUND")) {
        QString tabela, campo;
        tabelaECampo(m, tabela, campo);
        return {estrutura(estruturaA(campo, tabela))};
    }
    if (contem(u"Field") && M.contains(u"IS NOT OF THE EXPECTED TYPE")) {
        QString tabela, campo;
        tabelaECampo(m, tabela, campo);
        return {estrutura(estruturaB(campo))};
    }
    // Rules are tried in order and the first match answers, so the exact "Key violation" text gets
    // its own message before the broader containment rule further down.
    if (m == u"Key violation")
        return {resposta(u"Não foi possível inserir este Registro. Violação de Chave!!"_s, Icone::Aviso)};
    if (m == u"Master has detail records. Cannot delete or modify.")
        return {resposta(u"Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente novamente..."_s)};
    if (contem(u"a valid date"))
        return {resposta(u"Data inválida, favor redigitá-la."_s)};
    // For "Field NOME must have a value": p = 12, and the copy from character 7 of length 4 gives
    // "NOME".
    if (const int p = posicao(QStringLiteral("must have a value"), m))
        return {resposta(u"O Campo "_s + copia(m, 7, p - 8) + u" deve ser preenchido!!"_s)};
    if (contem(u"Record locked by another user"))
        return {resposta(u"Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde."_s)};
    if (m == u"Record/Key deleted")
        return {resposta(u"Este registro foi excluído por outro usuário!!"_s)};
    if (contem(u"Field value required")) {
        const int f = posicao(QStringLiteral("Field:"), m);
        return {resposta(u"O Campo "_s + copia(m, f + 7, f + 27) + u" deve ser preenchido!!"_s)};
    }
    if (m == u"Cannot perform this operation on a closed dataset")
        return {resposta(u"Um Arquivo utilizado por esta janela não está Aberto!!"_s)};
    if (contem(u"There is no default printer currently selected"))
        return {resposta(u"ATENÇÃO! Não existe impressora instala ou definida como padrão."_s)};
    // The file name is the rest of the text after "File: ".
    if (contem(u"Table does not exist"))
        return {resposta(u"O Arquivo não existe. -> "_s + resto(m, posicao(QStringLiteral("File:"), m) + 6))};
    if (contem(u"Dataset not in edit or insert mode"))
        return {resposta(u"O Arquivo não está em modo edição ou inserção!!"_s)};
    if (contem(u"Cannot focus a disable"))
        return {resposta(u"Não é possível focar uma janela invisível ou inexistente!!"_s)};
    if (contem(u"empty dataset"))
        return {resposta(u"Operação inválida em uma tabela vazia!!"_s)};
    if (contem(u"Circular datalinks are not"))
        return {resposta(u"Ocorreu um Circular Datalink!!"_s)};
    if (contem(u"is not a valid floating point"))
        return {resposta(u"Número inválido favor redigitá-lo!"_s)};
    if (contem(u"Key violation"))
        return {resposta(u"Violação de chave primária! Código já existe! Verifique! \r"_s + m)};
    if (contem(u"Invalid input value."))
        return {resposta(u"Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior"_s)};
    if (contem(u"is not a valid value for field"))
        return {resposta(mensagemFaixa(m))};
    if (M.contains(u"UNABLE TO COMPLETE"))
        return {reconexao(m)};
    // An empty message produces no reply at all; any other unmatched text is shown as it stands.
    if (m.isEmpty())
        return {};
    return {resposta(m)};
}

QList<RespostaErro> outro(const QString &m)
{
    const QString M = maiusculasAZ(m);
    if (const int p = posicao(QStringLiteral("TABLE UNKNOWN"), M)) {
        // The name is the line after "Table unknown" (the engine's message may
        // carry other lines before it).
        const int inicio = p + 14;
        const int fim = posicao(QStringLiteral("\n"), m, inicio);
        return {estrutura(estruturaC(fim ? copia(m, inicio, fim - inicio) : resto(m, inicio)))};
    }
    if (M.contains(u"COLUMN UNKNOWN")) {
        const int inicio = posicao(QStringLiteral("UNKNOWN"), M) + 8;
        const int fim = posicao(QStringLiteral("\n"), m, inicio);
        // Without a line break the copy is capped at 19999 characters.
        const int quantidade = fim ? qMin(fim - inicio, 19999) : 19999;
        return {estrutura(estruturaD(copia(m, inicio, quantidade)))};
    }
    if (M.contains(u"UNABLE TO COMPLETE"))
        return {reconexao(m)};
    return {resposta(u"O seguinte erro ocorreu...\rErro:"_s + m)};
}

QString textoDe(const std::exception &e) { return QString::fromUtf8(e.what()); }

} // namespace

ErroCapturado classificaErro(std::exception_ptr e)
{
    // A null pointer gives a default ErroCapturado.
    if (!e)
        return {};
    try {
        // Catch clauses are tried in order, and the first whose type matches decides the kind.
        std::rethrow_exception(e);
    } catch (const DatabaseError &x) {
        // A connection lost in the middle of the session is answered by the
        // text rules, which reconnect; other listed codes have their own message.
        if (codigoInterbaseConhecido(x.gdsCode()) && !maiusculasAZ(x.message()).contains(u"UNABLE TO COMPLETE"))
            return {TipoErro::Interbase, x.message(), x.gdsCode()};
        // Losing the connection keeps the code but goes to Outro, whose "UNABLE TO COMPLETE" rule
        // asks for a reconnect.
        return {TipoErro::Outro, x.message(), x.gdsCode()};
    } catch (const DbLayerError &x) {
        return {TipoErro::BancoDados, x.message()};
    } catch (const DatasetError &x) {
        return {TipoErro::BancoDados, x.message()};
    } catch (const ConversionError &x) {
        return {TipoErro::Conversao, x.message()};
    } catch (const Error &x) {
        return {TipoErro::Outro, x.message()};
    } catch (const std::logic_error &x) {
        // Standard logic and bad-access errors become ViolacaoAcesso, which is shown only while a
        // debugger is attached.
        return {TipoErro::ViolacaoAcesso, textoDe(x)};
    } catch (const std::bad_cast &x) {
        return {TipoErro::ViolacaoAcesso, textoDe(x)};
    } catch (const std::bad_typeid &x) {
        return {TipoErro::ViolacaoAcesso, textoDe(x)};
    } catch (const std::bad_function_call &x) {
        return {TipoErro::ViolacaoAcesso, textoDe(x)};
    } catch (const std::bad_optional_access &x) {
        return {TipoErro::ViolacaoAcesso, textoDe(x)};
    } catch (const std::bad_variant_access &x) {
        return {TipoErro::ViolacaoAcesso, textoDe(x)};
    } catch (const std::bad_weak_ptr &x) {
        return {TipoErro::ViolacaoAcesso, textoDe(x)};
    } catch (const std::exception &x) {
        return {TipoErro::Outro, textoDe(x)};
    } catch (...) {
        // An unknown exception type carries no text, and outro wraps the empty text in its generic
        // message.
        return {TipoErro::Outro, QString()};
    }
}

QList<RespostaErro> respostasAppException(const ErroCapturado &e, bool depurador)
{
    switch (e.tipo) {
    case TipoErro::Interbase:
        // An engine code with no entry in the table shows nothing.
        if (const auto m = mensagemInterbase(e.codigo, e.mensagem))
            return {RespostaErro{*m, AcaoErro::Nenhuma}};
        return {};
    case TipoErro::BancoDados:
        return bancoDados(e.mensagem);
    case TipoErro::Conversao:
        return {resposta(u"Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro Ocorreu:"_s
                         + e.mensagem)};
    case TipoErro::ViolacaoAcesso:
        if (!depurador)
            return {};
        return {resposta(u"Erro de violação de compartilhamento de Memória.\rErro interno da aplicação.Anote o módulo que você está operando\r e contate seu representante...\r\r"_s
                         + e.mensagem)};
    case TipoErro::Outro:
        return outro(e.mensagem);
    }
    return {};
}

QString motivoAppException(std::exception_ptr e)
{
    const ErroCapturado erro = classificaErro(e);
    // The first non-blank text is used. The debugger flag is false, so access violations fall back
    // to the raw message; nothing is shown.
    for (const RespostaErro &r : respostasAppException(erro, false))
        if (!r.mensagem.texto.trimmed().isEmpty())
            return r.mensagem.texto;
    return erro.mensagem;
}

void TfrmAppException::AppException(const QObject *sender, std::exception_ptr e)
{
    Q_UNUSED(sender);
    const ErroCapturado erro = classificaErro(e);
    // The debugger is queried only for access violations, the one kind that depends on it.
    const auto respostas = respostasAppException(erro, erro.tipo == TipoErro::ViolacaoAcesso && depuradorAnexado());
    for (const RespostaErro &resposta : respostas) {
        mostraMensagemErro(resposta.mensagem);
        if (resposta.acao == AcaoErro::EncerraPrograma) {
            pedeEncerramento();
        } else if (resposta.acao == AcaoErro::Reconecta && m_reconectando == 0) {
            const auto &reconecta = ambienteErros().reconecta;
            if (!reconecta)
                continue;
            // A reconnect that fails is an error like any other, but it is not
            // retried from here: a server that stays down would loop forever.
            ++m_reconectando;
            try {
                reconecta();
            } catch (...) {
                AppException(sender, std::current_exception());
            }
            --m_reconectando;
        }
    }
}

namespace {
TfrmAppException *g_tratador = nullptr;

// The guard of every entry point hands its errors here as soon as this
// handler is part of the program, and the error log words the reasons of
// refused statements as the handler would.
const bool g_registrado = [] {
    // Runs during static initialization, so trataExcecao receives errors even before
    // instalaTratadorExcecoes; until a handler is set it shows the bare text.
    defineTratadorExcecao(&trataExcecao);
    defineTradutorMotivo(&motivoAppException);
    return true;
}();
} // namespace

void instalaTratadorExcecoes()
{
    defineTratadorExcecao(&trataExcecao);
    static std::unique_ptr<TfrmAppException> instancia;
    // Later calls keep the first instance and only register trataExcecao again; the instance lives
    // until static destruction.
    if (!instancia) {
        instancia = std::make_unique<TfrmAppException>();
        g_tratador = instancia.get();
    }
}

TfrmAppException *tratadorExcecoes() { return g_tratador; }

// Swaps in another handler and restores the previous one on destruction; the registered entry
// point stays trataExcecao.
TratadorExcecoesEscopo::TratadorExcecoesEscopo(TfrmAppException *t) : m_anterior(g_tratador)
{
    g_tratador = t;
    defineTratadorExcecao(&trataExcecao);
}
TratadorExcecoesEscopo::~TratadorExcecoesEscopo() { g_tratador = m_anterior; }

void trataExcecao(std::exception_ptr e, const QObject *sender) noexcept
{
    try {
        if (TfrmAppException *t = g_tratador) {
            t->AppException(sender, e);
            return;
        }
        // Before the handler is installed: the error's own text, as the
        // platform shows an unhandled error.
        const QString titulo = QCoreApplication::applicationName();
        // With no handler the window title is the application name and the icon is Erro.
        mostraMensagem(Mensagem{classificaErro(e).mensagem, titulo, Icone::Erro, Ok, Ok});
    } catch (...) {
        // Showing the error failed too; nothing more can be done for this event.
    }
}

} // namespace vedev
