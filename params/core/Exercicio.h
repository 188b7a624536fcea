#pragma once
// The fiscal year of the connected database and the checks shared by the
// windows that take typed codes.
#include "base/Mensagem.h"
#include "db/Connection.h"
#include "params/core/DefinicaoJanela.h"

namespace vedev::params {

// CADCLI.MEXER, read with "select clnt1,mexer from cadcli"; 0 when there is no row.
int anoExercicio(db::Connection &c);

// A warning captioned "Atenção".
Mensagem aviso(const QString &texto);

// Accepts an empty value or one of the codes of the fixed list `tag`
// (compared as whole numbers when `inteiro`); the key names the list's F-key.
Verificador codigoDaLista(int tag, bool inteiro, const QString &tecla);

} // namespace vedev::params
