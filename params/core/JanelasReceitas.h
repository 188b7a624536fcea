#pragma once
// Revenue parameters: each entity's default budget unit and the court codes
// of the revenue deductions, with their pick lists.
#include "params/core/DefinicaoJanela.h"

#include <QSet>
#include <memory>

namespace vedev::params {

// The court's revenue-heading table (VEDEV_RECEITAS_2013.XML) as the
// deduction windows need it: the codes of its analytic 917 headings.
class TabelaDeducoes {
public:
    // FileError when the file is missing or damaged.
    void carrega(const QString &arquivo);
    bool carregada() const { return m_carregada; }
    // A line's court code is valid when its digits are the code of an
    // analytic 917 heading; without the table only an empty code is invalid.
    bool codigoValido(const QString &codTce) const;
private:
    QSet<QString> m_analiticas;
    bool m_carregada = false;
};

DefinicaoJanela definicaoEntidadeCODLO();     // TFEntidadeCODLO, "Org/Unid. Receitas"
DefinicaoJanela definicaoLocOrgaoUnidade();   // TFrmLocOrgaoUnidade (the caller filters by entity)
// TFrmReceitaDed, "Receitas Deduç.": `arquivo` is the court's heading table,
// loaded into `tabela` each time the window reads its rows.
DefinicaoJanela definicaoReceitaDed(const QString &arquivo, std::shared_ptr<TabelaDeducoes> tabela);
DefinicaoJanela definicaoListaReceitaDeducao(const QString &arquivo); // TFrmListaReceitaDeducao

extern const QString kSqlUnidadesDasEntidades; // the unit list's statement

} // namespace vedev::params
