#pragma once
#include <QString>
#include <QStringList>

namespace vedev {

// The embedded engine needs a writable lock folder shared by every process
// that opens the same files. Root keeps the engine's default; other users get
// a folder of their own unless FIREBIRD_LOCK is already set. Set before the
// first attach so that child processes inherit it.
void preparaAmbienteFirebird();

// Debug mode: the second command-line parameter is exactly "design".
bool modoDebug(const QStringList &argumentos);

} // namespace vedev
