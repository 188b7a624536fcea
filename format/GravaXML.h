#pragma once
// The remittance XML writer: one record set becomes one file for the court.
#include "db/RecordSet.h"
#include "base/Cancelamento.h"

#include <QString>

class QIODevice;

namespace vedev {

// Element name of each record: the file name with every ".xml" and ".XML"
// removed (other spellings of the extension stay).
QString NomeElemento(const QString &arquivo);

// Writes folder + file name (the folder ends with a separator) and replaces
// `arquivo` by the element name. False, with nothing written, when cancel is
// already set; false with the file left without its closing line when cancel
// is set while writing; false after showing the error message when creating
// or writing fails. For the element "Receita" the record set keeps a filter
// that hides rows whose twelve monthly amounts are all "0.00".
bool GravaXML(const QString &pasta, QString &arquivo, db::RecordSet &rs, const Cancelamento &cancel);

// The same text written to an open device, which is closed on return.
bool GravaXML(QIODevice &destino, const QString &elemento, db::RecordSet &rs, const Cancelamento &cancel);

} // namespace vedev
