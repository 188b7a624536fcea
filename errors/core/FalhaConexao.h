#pragma once
// A failed attach told in Portuguese: what happened and what to do, the
// engine's own (English) text only after, for support.
#include "base/Errors.h"

#include <QString>

namespace vedev {

QString textoFalhaConexao(const DatabaseError &e, const QString &banco);

} // namespace vedev
