/*
 * Maps Firebird status codes to fixed Portuguese messages through a constant table. A lookup finds
 * the code's entry and builds its text, which one entry makes at run time. It appends the error's
 * own message where the entry asks for it, and wraps the result as an information message
 * captioned "Atenção". MensagemErroInterbase feeds a DatabaseError's code and text through this
 * and shows the result. codigoInterbaseConhecido lets callers ask first whether a code has an
 * entry.
 */
#include "errors/core/MensagemErroInterbase.h"

#include "errors/core/AmbienteErros.h"

#include <QStringView>

namespace vedev {

namespace {

struct Entrada {
    qint64 codigo;
    // Null only for the entry whose text is built in mensagemInterbase.
    const char16_t *texto;
    bool anexaTexto; // the error's own message follows
};

// Sorted by code.
const Entrada g_tabela[] = {
    {335544321, u"Expressão numérica inválida ou string truncada. Contate Suporte", false},
    {335544324, u"Endereço inválido para o Banco de dados. Conexão não está Ativa", true},
    {335544346, u"Tabelas de Sistema Corrompidas", false},
    {335544363, u"Operação inválida. Transação inválida ou Nula. Reinicie o Computador ", false},
    {335544375, u"O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo", false},
    {335544402, u"Internal ERROR. ", true},
    {335544404, nullptr, false}, // names the support contact
    {335544415, u"Internal ERROR. ", true},
    {335544451, u"A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro Usuário", false},
    {335544466, u"Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos", false},
    {335544472, u"Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador", true},
    {335544517, u"Exceção encontrata no banco de dados. ", true},
    {335544531, u"Voce não pode entrar com um Registro NULO.", false},
    {335544665, u"Chave Primária já existente. Regitro não pode ser duplicado", false},
    {335544676, u"Falta de Memória no Servidor Interbase", false},
    {335544706, u"O Nome do Servidor não foi Encontrado ", true},
    {335544721, u"O servidor de rede selecionado no SetupServer não foi encontrado ", true},
    {335544722, u"Erro na Conexão de Rede Local ", true},
    {335544726, u"Erro Lendo dados da Conexão. Contate o Adminstrador da Rede", false},
    {335544741, u"Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade selecionada ou tente mais tarde.", false},
    {335544751, u"O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido", false},
    {335544753, u"Usuário Já Existente no Interbase", false},
    {335544754, u"Erro Adicionando Usuário", false},
    {335544755, u"Erro Modificando dados do Usuário", false},
    {335544756, u"Erro deletando Usuário do Servidor Interbase", false},
};

const Entrada *procura(qint64 codigo)
{
    // Linear scan over the whole table, so the result does not depend on the sort order; an
    // unlisted code gives nullptr.
    for (const Entrada &e : g_tabela) {
        if (e.codigo == codigo)
            return &e;
    }
    return nullptr;
}

} // namespace

bool codigoInterbaseConhecido(qint64 codigo) { return procura(codigo) != nullptr; }

std::optional<Mensagem> mensagemInterbase(qint64 codigo, const QString &texto)
{
    const Entrada *e = procura(codigo);
    if (!e)
        return std::nullopt;
    QString t;
    // This entry has a null text in the table; its text is built here so that it names the support
    // contact declared in the header.
    if (e->codigo == 335544404)
        t = u"Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate "
            + QStringView(ContatoSuporte);
    else
        t = QString::fromUtf16(e->texto);
    // The error's text is appended as it is, with no separator beyond whatever the table text ends
    // with.
    if (e->anexaTexto)
        t += texto;
    return Mensagem{t, QStringLiteral("Atenção"), Icone::Informacao, Ok, Ok};
}

void MensagemErroInterbase(const DatabaseError &e)
{
    // An unlisted code gives nullopt, and nothing is shown.
    if (const auto m = mensagemInterbase(e.gdsCode(), e.message()))
        mostraMensagemErro(*m);
}

} // namespace vedev
