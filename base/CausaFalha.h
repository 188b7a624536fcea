#pragma once
// The cause of a failed file operation in Portuguese, for the person: the
// system's own text is English and names the call, not what to do.
#include <QString>

namespace vedev {

// The cause for an errno value ("não há espaço livre no disco", ...); empty
// when the value has no text of its own here.
QString causaFalhaArquivo(int erro);

// The cause for errno as it is now, or `textoDoSistema` when errno says nothing known.
QString causaFalhaArquivoAtual(const QString &textoDoSistema);

} // namespace vedev
