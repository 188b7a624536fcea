#pragma once
// Portuguese messages for Firebird status codes.
#include "base/Mensagem.h"
#include "base/Errors.h"

#include <QString>
#include <optional>

namespace vedev {

// Support contact named by the database-corruption message, and the suite's
// download site named by the structure messages.
inline constexpr char16_t ContatoSuporte[] = u"o Suporte Técnico Velquist (suporte@velquist.com.br)";
inline constexpr char16_t SiteDownloads[] = u"www.velquist.com.br";

// True when the code has a message of its own.
bool codigoInterbaseConhecido(qint64 codigo);

// The message for a status code ("Atenção", information icon), the error's own
// text appended where the code calls for it; nothing for a code not listed.
std::optional<Mensagem> mensagemInterbase(qint64 codigo, const QString &texto);

// Shows the message of the error's status code; shows nothing for a code not listed.
void MensagemErroInterbase(const DatabaseError &e);

} // namespace vedev
