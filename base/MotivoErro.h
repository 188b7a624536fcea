#pragma once
// The reason for an error in Portuguese, as the program's error handler would
// word it, for lines of the error log. The translation lives above (errors/)
// and installs itself; below it only the error's own text is known.
#include <QString>
#include <exception>

namespace vedev {

using TradutorMotivo = QString (*)(std::exception_ptr);

// Installs the translation; null puts back the error's own text.
void defineTradutorMotivo(TradutorMotivo tradutor);

// One line: the installed translation's first line, or the error's own text.
QString motivoErro(std::exception_ptr e);

} // namespace vedev
