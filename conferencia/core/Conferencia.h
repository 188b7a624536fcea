#pragma once
// The pre-flight of a remittance folder: every file against its definition,
// the folder against the files its reference carries, and the files against
// each other (references and totals). It reads what is on disk, as the run
// wrote it or as someone edited it by hand, and never writes.
#include "conferencia/core/Achado.h"
#include "generator/core/Referencia.h"

#include <QString>
#include <optional>

namespace vedev::conferencia {

// The reference a folder's name tells: "ORC_INICIAL" is "00", "BIM072014"
// the 7th remittance of 2014 (the year, when the name gives it, in *ano).
std::optional<Referencia> referenciaDaPasta(const QString &nomePasta, int *ano = nullptr);

// Checks the folder. Without `referencia` it comes from the folder's name,
// else from InfoRemessa.xml; when neither tells it, the folder is unreadable.
Resultado conferePasta(const QString &pasta, std::optional<Referencia> referencia = std::nullopt);

} // namespace vedev::conferencia
