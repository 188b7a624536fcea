#pragma once
// A failed attach told in Portuguese: what happened and what to do, the
// engine's own (English) text only after, for support.
#include "base/Errors.h"

#include <QString>

namespace vedev {

// `e` is the attach's error; engine errors are told apart by their code and text.
QString textoFalhaConexao(const Error &e, const QString &banco);

} // namespace vedev
