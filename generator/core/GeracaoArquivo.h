#pragma once
// The generation loop shared by every file generator: start the file, reset
// its record set, run the statement through the query routine, fill one
// record per row through FormataCampo, run the row's checks, post, advance
// the row's bar, test the cancel flag, finish the file.
#include "format/LayoutXml.h"
#include "generator/core/Gerador.h"

#include <QList>
#include <QString>
#include <functional>

namespace vedev {

// One element of a remittance record: its record-set field and where its value comes from.
struct CampoArquivo {
    CampoXml campo;  // name, kind of field ('S' text, 'I' whole number), width
    QString coluna;  // column of CdsGeral holding the raw value
    QString tipo;    // FormataCampo kind: "D", "V", "S", "I"
    int tamanho = 0; // FormataCampo size
    // Raw value when a column alone does not give it (read from the current row of CdsGeral).
    std::function<QString(Gerador &, const db::RecordSet &geral)> valor = {};
};

struct ArquivoRemessa {
    QString conjunto;  // record set name ("Orgao")
    QString arquivo;   // file name ("Orgao.xml")
    QList<CampoArquivo> campos;

    QList<CampoXml> layout() const;
};

using ConfereLinha = std::function<void(Gerador &, const db::RecordSet &geral)>;

// The record set of the file, recreated empty from the file's fields.
db::RecordSet &preparaConjunto(Gerador &g, const ArquivoRemessa &a);

// Stores one formatted value: whole-number fields get the number, the others the text.
void gravaCampo(db::RecordSet &rs, const CampoXml &campo, const QString &formatado);

// Appends and fills one record from the current row of CdsGeral (not posted).
void preencheRegistro(Gerador &g, const ArquivoRemessa &a, db::RecordSet &rs);

// The whole loop for a file made of one record per row of `sql`.
// Returns false when the cancel flag stopped it (the file is then left unfinished).
bool geraArquivo(Gerador &g, const ArquivoRemessa &a, const QString &sql, bool filtro,
                 const ConfereLinha &confere = {});

} // namespace vedev
