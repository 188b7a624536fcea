#pragma once
// Remittance record sets declared as data: one table of fields per file, in
// the order of the XML elements of one record.
#include "db/RecordSet.h"

#include <QString>
#include <initializer_list>

namespace vedev {

struct CampoXml {
    QString nome;          // field name (the element name unless rotulo is set)
    char tipo = 'S';       // 'S' text (cut to tamanho on store), 'I' whole number, 'D' date
    int tamanho = 20;      // width of a text field
    QString rotulo = {};   // display label: the element name when not empty
};

// Field definitions of a table of CampoXml.
QList<db::FieldDef> definicoesXml(std::initializer_list<CampoXml> campos);
QList<db::FieldDef> definicoesXml(const QList<CampoXml> &campos);

// A record set named `nome` with the given fields, open and empty.
db::RecordSet criaRegistro(const QString &nome, std::initializer_list<CampoXml> campos);
db::RecordSet criaRegistro(const QString &nome, const QList<CampoXml> &campos);

// Start of every file: closes the set, recreates it from its field
// definitions and opens it empty, so no row (and no filter) of an earlier
// run survives.
void reiniciaRegistro(db::RecordSet &rs);

} // namespace vedev
