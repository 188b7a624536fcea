#pragma once
// Checks the revenue files make besides their own: amounts the statements'
// inner joins leave out without a word, and headings written in one file
// whose heading record ContaReceitaOrcamentaria.xml does not carry (the files
// leave out different code beginnings: "9999"/"95" there, "9000"/"95" in the
// execution files). Every finding is an impeditive log row.
#include "db/RecordSet.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace vedev {

class ArquivoEmAndamento;

// The idContaReceitaOrcamentaria of every record of ContaReceitaOrcamentaria.xml
// in this run; nothing when the run has not made that file.
std::optional<QSet<QString>> contasListadasNoRun(ArquivoEmAndamento &arquivo);

// Each record of the file (those `gravado` accepts; all when empty) whose
// idContaReceitaOrcamentaria ContaReceitaOrcamentaria.xml does not carry.
void confereContasListadas(ArquivoEmAndamento &arquivo,
                           const std::function<bool(const db::RecordSet &)> &gravado = {});

// The end of every revenue file with heading records: the heading check
// above, the records put in heading-code order, the file finished.
void concluiArquivoReceita(ArquivoEmAndamento &arquivo,
                           const std::function<bool(const db::RecordSet &)> &gravado = {});

// Revenue entries (and, for the trial balance, budget changes) of the
// entity's budget lines up to month `ateMes` (1..12) whose line's heading is
// not in RECTAB, one row per line: the sums join RECTAB and lose them.
// `filtraEntidade` false: every entity.
void confereLancamentosSemReceita(ArquivoEmAndamento &arquivo, int ateMes, bool filtraEntidade = true);

// Deduction entries of the entity up to `ateMes` whose deduction line has no
// court code row (RECORC_DEDUCOES), one row per deduction line: the
// deduction sums join it and lose them.
void confereDeducoesSemCodigo(ArquivoEmAndamento &arquivo, int ateMes);

// Revenue entries up to `ateMes` under headings beginning with "9000": the
// execution files leave those headings out while ContaReceitaOrcamentaria.xml lists them.
void confereReceitas9000(ArquivoEmAndamento &arquivo, int ateMes, bool filtraEntidade = true);

// Budgeted revenue (RECORC) of the entity whose heading is not in RECTAB.
void confereOrcamentoSemReceita(ArquivoEmAndamento &arquivo, bool filtraEntidade = true);

// The codes `sql` lists (column CODRE): those whose budget lines map to more
// than one court resource, so that a first-line lookup had to choose.
QSet<QString> codigosComVinculosConcorrentes(ArquivoEmAndamento &arquivo, const QString &sql);
// Logs that the record of `chave` carries the first line's resource, `vinculo`.
void logaVinculoConcorrente(ArquivoEmAndamento &arquivo, const QString &chave, const QString &vinculo);

// The statements above for the parameters, for the schema check.
QStringList instrucoesConferenciasReceita(qint64 entidade, int ateMes);

} // namespace vedev
