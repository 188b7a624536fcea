#pragma once
// Statements of our own that only look for rows to log (rows a file's
// statement leaves out, a data check a file adds). An installation may lack
// something they read; the file does not depend on them, so a refusal of the
// database never ends the run: the file is written as it is and one
// Indicativo line says which check could not be made and why.
#include <QString>
#include <functional>

namespace vedev {

class ArquivoEmAndamento;

// Runs `conferencia`. When the database refuses a statement of it, logs one
// Indicativo line against the file naming `oQueConfere` ("os lançamentos de
// transferência deixados fora do arquivo") and the reason in Portuguese, and
// returns false. A cancel, a lost connection or a wait on another user's rows
// goes on up as before.
bool fazConferencia(ArquivoEmAndamento &arquivo, const QString &oQueConfere, const std::function<void()> &conferencia);

// The line's texts, for the tests.
QString problemaConferenciaRecusada(const QString &oQueConfere, const QString &motivo);
QString correcaoConferenciaRecusada();

} // namespace vedev
