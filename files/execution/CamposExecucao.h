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

// Which commitment key a file's row computes: the movement's own year, month
// and number (documents, payments, withholdings, payment accounts), or the
// year and month that the settlement file takes from the parent with the
// movement's own number.
enum class FormaChave { Propria, AnoMesDoPai };

// The commitment key of a settlement or payment row. The commitments file
// lists a reinforcement, an annulment or an advance refund under its
// parent's key (the parent's number, year and month), while the row's own
// columns name the movement: such a key names no commitment record, so it is
// replaced by the one the commitments file lists. Every other key is the
// row's own (chaveEmpenho).
QString chaveEmpenhoListada(const LinhaOrigem &l, QStringView ano, QStringView mes, QStringView numero, FormaChave forma);

// The statement behind chaveEmpenhoListada, for the schema check.
QString instrucaoChavesEmpenho();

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
