#include "db/Conexao.h"

#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/Mensagem.h"
#include "db/FirebirdClient.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

const QString kSecao = u"TOLM"_s;

// The client library to load for the value of "DLL": empty means the platform's default.
QString bibliotecaDaConfiguracao(const QString &dll)
{
    if (emBranco(dll))
        return {};
#ifndef Q_OS_WIN
    // The suite's Windows library names (gds32.DLL, fbclient.dll) cannot be
    // loaded here; the platform's own client stands in for them.
    if (aparado(dll).endsWith(u".dll"_s, Qt::CaseInsensitive))
        return {};
#endif
    return dll;
}

} // namespace

bool bibliotecaClienteCarregavel(const QString &biblioteca)
{
    return db::fb::clientLibraryProblem(biblioteca).isEmpty();
}

db::ConnectionParams ConexaoBeforeConnect(const Ambiente &amb, bool *finalizarPrograma)
{
    if (finalizarPrograma)
        *finalizarPrograma = false;
    const QString arquivo = arquivoTolmIni(amb);
    const IniFile ini = carregaTolm(arquivo);

    const QString Y = ini.valor(kSecao, u"Ano"_s);
    const QString dll = ini.valor(kSecao, u"DLL"_s);

    db::ConnectionParams params;
    params.clientLibrary = bibliotecaDaConfiguracao(dll);
    if (const QString problema = db::fb::clientLibraryProblem(params.clientLibrary); !problema.isEmpty()) {
        // Which file and what to do first; then the suite's own closing message.
        mostraMensagem(problema, u"Erro na Base de Dados"_s, Icone::Erro);
        mostraMensagem(u"Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
                       "(dbxfb.dll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
                       "automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."_s,
                       u"Erro na Base de Dados"_s, Icone::Erro);
        if (finalizarPrograma)
            *finalizarPrograma = true;
    }

    // Without a year the location would name no database at all.
    if (emBranco(Y))
        throw Error(u"O ano de trabalho (chave \"Ano\" da seção [TOLM]) não está informado no arquivo de configuração: "_s
                    + arquivo);
    params.database = CaminhoPadrao(u"B"_s, amb) + u"TOLM"_s + Y + u".FDB"_s;
    return params;
}

} // namespace vedev
