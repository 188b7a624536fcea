#pragma once
// What a run was asked for and what it derived before the first file: set by
// the run driver, read-only while the file generators run. The text accessors
// give the run fields in the form the statements are written with.
#include "base/Configuracao.h"
#include "generator/core/Periodo.h"
#include "generator/core/Referencia.h"

#include <QString>

namespace vedev {

struct ParametrosGeracao {
    Referencia referencia = Referencia::orcamento();
    qint64 entidade = 0;        // EMPRESA of TABEMPRESA; 0 is never filtered
    int ano = 0;                // fiscal year (CADCLI.MEXER)
    Periodo periodo;            // months and days of the reference
    QString pasta;              // output folder of the run, subfolder included, ending with a separator
    // False only for the 8th remittance, which covers every entity.
    bool filtraEntidade = true;
    QString orgaoPadrao;        // organ code of the entity's revenue (the entity number)
    QString unidadePadrao;      // unit code of the entity's default unit
    Ambiente ambiente;          // configuration file and named paths

    // The run fields as text.
    QString Bim() const { return referencia.codigo(); }
    QString Ano() const { return QString::number(ano); }
    QString Entidade() const { return QString::number(entidade); }
    const QString &Mes1() const { return periodo.Mes1; }
    const QString &Mes2() const { return periodo.Mes2; }
    const QString &dtini() const { return periodo.dtini; }
    const QString &dtfim() const { return periodo.dtfim; }
    // Dates as statements write them: "dd.mm.yyyy".
    QString dtiniSql() const { return QString(periodo.dtini).replace(u'/', u'.'); }
    QString dtfimSql() const { return QString(periodo.dtfim).replace(u'/', u'.'); }
};

} // namespace vedev
