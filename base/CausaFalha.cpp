/*
 * Turns an errno value into a Portuguese cause for a failed file operation, shown to the person
 * instead of the system's text. causaFalhaArquivoAtual reads errno when it is called, so it must
 * run right after the failing call, before anything else can change errno.
 */
#include "base/CausaFalha.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace vedev {

QString causaFalhaArquivo(int erro)
{
    switch (erro) {
    case ENOSPC: return u"não há espaço livre no disco"_s;
#ifdef EDQUOT
    // EDQUOT is not defined on every platform, so this case exists only where the system header
    // declares it.
    case EDQUOT: return u"a cota de disco do usuário está esgotada"_s;
#endif
    case EACCES:
    case EPERM: return u"sem permissão para gravar nesta pasta"_s;
    case EROFS: return u"o disco ou a pasta é somente leitura"_s;
    case ENOENT: return u"a pasta não existe"_s;
    case ENOTDIR: return u"uma parte do caminho é um arquivo, não uma pasta"_s;
    case EISDIR: return u"já existe uma pasta com o nome do arquivo"_s;
    case ENAMETOOLONG: return u"o caminho é longo demais"_s;
    case EMFILE:
    case ENFILE: return u"arquivos abertos demais no sistema"_s;
    case EIO: return u"erro de leitura ou gravação no disco"_s;
    case EFBIG: return u"o arquivo excede o tamanho permitido"_s;
    case EBUSY:
    case ETXTBSY: return u"o arquivo está em uso por outro programa"_s;
    // Unlisted values give empty text, which causaFalhaArquivoAtual replaces with the system's
    // text.
    default: return QString();
    }
}

QString causaFalhaArquivoAtual(const QString &textoDoSistema)
{
    const QString causa = causaFalhaArquivo(errno);
    return causa.isEmpty() ? textoDoSistema : causa;
}

} // namespace vedev
