#pragma once
// Values the execution files share: integer columns written with a mask of
// zeros, the commitment, settlement and payment keys, the creditor's document,
// and the rows a file's statement leaves out, logged against the file.
#include "generator/core/ArquivoEmAndamento.h"
#include "generator/core/DefinicaoArquivo.h"

#include <QList>
#include <QString>
#include <functional>

namespace vedev {

// An integer column with at least `casas` digits, leading zeros (the number
// formats "00", "0000000", ...); an empty column counts as 0.
QString comZeros(const LinhaOrigem &l, QStringView coluna, int casas);

// The commitment key: the year as the column gives it, the month with two
// digits, the number with seven (4 + 2 + 7 characters).
QString chaveEmpenho(const LinhaOrigem &l, QStringView ano, QStringView mes, QStringView numero);

// A settlement or payment key: the year as the column gives it (empty when
// missing) followed by the number with nine digits.
QString chaveAnoNumero(const LinhaOrigem &l, QStringView ano, QStringView numero);

// The creditor's document by its type CODTIP: "01" 14 digits, "02" 11
// digits, any other type empty (already formatted).
QString documentoCredor(const LinhaOrigem &l);

// Rows the file's statement drops (an inner join without its partner, a
// condition a NULL never meets): a second statement finds them and each one
// becomes an Indicativo line of the file being built, so that nothing leaves
// the remittance unnoticed.
struct Descarte {
    QString sql;                                          // returns EMPRESA for the entity filter
    std::function<QString(const db::RecordSet &)> problema; // text of the current row
    QString correcao;
    QString conferencia; // what the check looks for, named in the line logged when the database refuses it
};

// Runs each check without touching the query routine's result, keeping the
// chosen entity's rows when `filtro` is on, and logs them. A check the
// database refuses is logged as not made; the file goes on.
void registraDescartes(ArquivoEmAndamento &arquivo, const QList<Descarte> &descartes, bool filtro);

// The shared loop (one record per row of `consulta`) followed by the checks,
// before the file is finished.
void geraComDescartes(Execucao &execucao, const DefinicaoArquivo &definicao, const QList<Descarte> &descartes);

} // namespace vedev
