#include "generator/core/ConferenciaRecusada.h"

#include "base/Errors.h"
#include "base/MotivoErro.h"
#include "generator/core/ArquivoEmAndamento.h"
#include "generator/core/TransacaoUnica.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The statement's text itself was refused (unknown table or column, a
// privilege, a value that does not convert), not the environment.
bool recusaDaInstrucao(const DatabaseError &e)
{
    if (ehEsperaPorLinha(e))
        return false;
    switch (e.kind()) {
    case DbErrorKind::Cancelled:
    case DbErrorKind::NetworkError:
    case DbErrorKind::DatabaseNotFound:
    case DbErrorKind::LoginFailed:
        return false;
    default:
        // -902: the connection or the database failed, whatever the code.
        return e.sqlCode() != -902;
    }
}

} // namespace

QString problemaConferenciaRecusada(const QString &oQueConfere, const QString &motivo)
{
    return u"Não foi possível conferir "_s + oQueConfere + u": o banco de dados recusou a consulta ("_s + motivo
           + u"). O arquivo foi gerado sem essa conferência!!!"_s;
}

QString correcaoConferenciaRecusada()
{
    return u"Atualize a estrutura do banco de dados (Módulo Principal - Utilitarios - Atualização da Base de Dados) e gere o arquivo de novo."_s;
}

bool fazConferencia(ArquivoEmAndamento &arquivo, const QString &oQueConfere, const std::function<void()> &conferencia)
{
    try {
        conferencia();
        return true;
    } catch (const DatabaseError &e) {
        if (!recusaDaInstrucao(e) || arquivo.cancelado())
            throw;
        arquivo.LOG(Gravidade::Indicativo, problemaConferenciaRecusada(oQueConfere, motivoErro(std::current_exception())),
                    correcaoConferenciaRecusada());
        return false;
    }
}

} // namespace vedev
