#pragma once
// The remittance XML writer: one record set becomes one file for the court.
#include "db/RecordSet.h"
#include "base/Cancelamento.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

namespace vedev {

// Which rows of a record set a file carries: gives the filter for that set
// (DatasetError when the set lacks a field the rule reads).
using RegraRegistros = std::function<db::RecordSet::Filter(const db::RecordSet &rs)>;

// Rows where at least one of `campos` holds a text other than `valor`.
RegraRegistros algumCampoDiferente(const QStringList &campos, const QString &valor);

// What a file asks of the writer beyond its record set.
struct RegrasGravacao {
    // Which rows are written; empty: all. The filter stays on the record set afterwards.
    RegraRegistros registros;
    // Elements left out of a record when their value is empty (no line at all).
    QStringList omiteVazios;
};

// Element name of each record: the file name with every ".xml" and ".XML"
// removed (other spellings of the extension stay).
QString NomeElemento(const QString &arquivo);

// Writes folder + file name (the folder ends with a separator) and replaces
// `arquivo` by the element name. False, with nothing written, when cancel is
// already set; false with the file left without its closing line when cancel
// is set while writing; false after showing the error message when creating
// or writing fails; then *erro (when given) holds the error's text.
bool GravaXML(const QString &pasta, QString &arquivo, db::RecordSet &rs, const Cancelamento &cancel,
              const RegrasGravacao &regras = {}, QString *erro = nullptr);

// The same text written to an open device, which is closed on return.
bool GravaXML(QIODevice &destino, const QString &elemento, db::RecordSet &rs, const Cancelamento &cancel,
              const RegrasGravacao &regras = {}, QString *erro = nullptr);

// A remittance file written as its records are made, with the same bytes as
// GravaXML, under a temporary name beside its own: only a complete file gets
// the final name, so a cancel or a failure leaves no file at all. A failure is
// shown as GravaXML shows it; afterwards nothing more is written.
class ArquivoXML {
public:
    // Nothing is created before the first record or termina().
    ArquivoXML(const QString &pasta, const QString &arquivo, const Cancelamento &cancel, RegrasGravacao regras = {});
    ~ArquivoXML(); // unfinished: the temporary file goes away
    ArquivoXML(const ArquivoXML &) = delete;
    ArquivoXML &operator=(const ArquivoXML &) = delete;

    // The set's one row, when the file's rule keeps it. False once cancelled or failed.
    bool gravaUnico(const db::RecordSet &rs);
    // Every row of the set the rule keeps (the rule's filter stays on the set).
    bool gravaConjunto(db::RecordSet &rs);
    // The closing line and the final name. False when cancelled or failed
    // (then *erro, when given, holds the failure's text).
    bool termina(QString *erro = nullptr);
    // Records written so far.
    qint64 gravados() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vedev
