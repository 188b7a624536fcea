/*
 * Turns a failed database attach into a Portuguese explanation with advice, and ends it with the
 * engine's own text. The advice is chosen by the engine's status code, the error kind and the
 * message text. The tests run in a fixed order and the first match picks the advice. An error that
 * is no DatabaseError has code 0 and kind Other, so only its text can match.
 */
#include "errors/core/FalhaConexao.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

constexpr qint64 kJaAbertaPorOutraInstancia = 335545107; // isc_already_opened

QString servidorDe(const QString &banco)
{
    // "server:path" or "server/port:path"; a drive letter ("C:") is no server.
    const qsizetype doisPontos = banco.indexOf(u':');
    // A colon at index 0 or 1 gives no server, so "C:\dados\x.fdb" yields an empty name, while
    // "srv:/dados/x.fdb" (colon at index 3) yields "srv".
    return doisPontos > 1 ? banco.left(doisPontos) : QString();
}

} // namespace

QString textoFalhaConexao(const Error &erro, const QString &banco)
{
    const auto *db = dynamic_cast<const DatabaseError *>(&erro);
    const qint64 gds = db ? db->gdsCode() : 0;
    const DbErrorKind tipo = db ? db->kind() : DbErrorKind::Other;
    const QString m = erro.message();
    const QString caminho = QDir::toNativeSeparators(banco);
    QString texto;
    // Either the code or the text alone is enough, so the case is found even when the error
    // carries no status code.
    if (gds == kJaAbertaPorOutraInstancia || m.contains(u"already opened with engine instance"_s, Qt::CaseInsensitive)) {
        texto = u"A base de dados "_s + caminho + u" está aberta por outro programa que a usa diretamente, "
                u"sem o servidor (outra cópia deste módulo, ou outro módulo do sistema).\r"
                u"Feche-o, ou use o servidor Firebird (chave \"Servidor\" do TOLM.INI), e abra o módulo novamente."_s;
    } else if (tipo == DbErrorKind::NetworkError) {
        texto = u"O servidor "_s + servidorDe(banco) + u" não pôde ser alcançado.\r"
                u"Verifique se ele está ligado e com o Firebird ativo, a rede desta máquina e a chave \"Servidor\" "
                u"do TOLM.INI."_s;
    } else if (tipo == DbErrorKind::LoginFailed) {
        texto = u"O servidor recusou o usuário do módulo ao abrir a base de dados "_s + caminho
            + u".\rPeça ao administrador do servidor que cadastre o usuário do sistema."_s;
    } else if (m.contains(u"Permission denied"_s, Qt::CaseInsensitive)) {
        texto = u"Sem permissão para abrir o arquivo da base de dados "_s + caminho
            + u".\rPeça ao administrador acesso de leitura e gravação a ele."_s;
    } else if (tipo == DbErrorKind::DatabaseNotFound) {
        texto = u"A base de dados "_s + caminho + u" não foi encontrada.\r"
                u"Verifique as chaves \"Ano\", \"Servidor\" e \"Caminho_Base_Dados\" do TOLM.INI."_s;
    } else {
        texto = u"Não foi possível abrir a base de dados "_s + caminho + u".\r"
                u"Verifique o TOLM.INI e se o Firebird está ativo; se persistir, informe o suporte da mensagem abaixo."_s;
    }
    // Line feeds in the engine's text become spaces so it stays on one line after the label; the
    // messages themselves break lines with \r.
    return texto + u"\r\rMensagem do Firebird: "_s + QString(m).replace(u'\n', u' ');
}

} // namespace vedev
