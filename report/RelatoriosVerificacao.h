#pragma once
// Reports of the pre-generation checks: commitments whose resource link
// differs from their budget line's (ppReportErro) and revenue headings at
// level 11 (RelREC_ERRO).
#include "report/Relatorio.h"
#include "db/RecordSet.h"
#include "db/Value.h"

#include <QList>
#include <QString>

namespace vedev {

// One row of cdsErro_VIN.
struct ErroVinculo {
    qint64 NEMPG = 0;
    QString GRUPO_EMP;
    QString CODIGO_EMP;
    QString VIN_TCE_EMPENHO;
    qint64 FICHA = 0;
    QString GRUPO_FICHA;
    QString CODIGO_FICHA;
    QString VINCULO_FICHA;
    db::Value VALOR; // amount (decimal or floating)
};

// One row of cdsREC_ERRO.
struct ReceitaNivel11 {
    QString CODRE;
    QString NOMRE;
    qint64 NIVEL = 0;
};

DadosRelatorio dadosErroVinculos(const QList<ErroVinculo> &erros);
DadosRelatorio dadosReceitasNivel11(const QList<ReceitaNivel11> &receitas);

// Fields NEMPG, GRUPO_EMP, CODIGO_EMP, VIN_TCE_EMPENHO, FICHA, GRUPO_FICHA,
// CODIGO_FICHA, VINCULO_FICHA, VALOR.
Relatorio relatorioErroVinculos(const DadosRelatorio &cdsErro_VIN);
inline Relatorio relatorioErroVinculos(const db::RecordSet &cdsErro_VIN)
{
    return relatorioErroVinculos(DadosRelatorio::de(cdsErro_VIN));
}

// Fields CODRE, NOMRE, NIVEL.
Relatorio relatorioReceitasNivel11(const DadosRelatorio &cdsREC_ERRO);
inline Relatorio relatorioReceitasNivel11(const db::RecordSet &cdsREC_ERRO)
{
    return relatorioReceitasNivel11(DadosRelatorio::de(cdsREC_ERRO));
}

} // namespace vedev
