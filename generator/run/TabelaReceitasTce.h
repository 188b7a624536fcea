#pragma once
// The court's revenue-heading table "VEDEV_RECEITAS_2013.XML" of the
// auxiliary-tables folder: a record-set data packet with the text fields
// CODIGO, DESCRICAO, TIPO and NIVEL.
#include "db/RecordSet.h"

#include <QString>

namespace vedev {

// Reads the table; FileError with a Portuguese message naming the file and
// what to do when it cannot be read, is not a data packet, or lacks one of
// the four fields.
db::RecordSet leTabelaReceitasTce(const QString &arquivo);

} // namespace vedev
