#pragma once
// Pieces the revenue files share: the WHERE clause that picks the headings
// the remittance lists, the entity-type query, the deduction list as the
// later revenue files walk it, and filling statement templates.
#include "db/RecordSet.h"

#include <QList>
#include <QPair>
#include <QString>

namespace vedev {

namespace db { class Connection; }
struct ParametrosGeracao;

// "FROM RECTAB A LEFT JOIN RECTAB Z ... AND (COALESCE(A.ENVIADO_TCE,'N') <> 'S') ":
// valid headings, imported or local under an imported synthetic one, not yet sent.
const QString &clausulaCabecalhos();

// The entity, its CNPJ and the year as the heading statements select them
// ("@ENT@" stands for the entity).
const QString &colunasEntidade();
// The code of the level's heading: the effective code cut to "@P@" and
// completed by "@MASK@", as CODCONTARECEITA.
const QString &codigoNoNivel();

// A template with "@NAME@" marks, each replaced by its value.
QString preencheModelo(QString modelo, const QList<QPair<QString, QString>> &valores);

// "SELECT CGC AS CODUNDGESTORA, TIPO FROM TABEMPRESA WHERE EMPRESA =  " + entity.
QString instrucaoTipoEntidade(const ParametrosGeracao &p);
// Whether the entity's TIPO is 1 (the entity that carries the revenue deductions).
bool entidadeComDeducoes(db::Connection &conexao, const ParametrosGeracao &p);

// One row of the deduction list (cdsContas9) with the prefix length of its code.
struct LinhaDeducao {
    QString codigo, descricao, tipo, nivel;
    int prefixo = 20;
};
// The rows of the list in its order (or ordered by CODIGO), each with its
// prefix length; an unopened list gives none.
QList<LinhaDeducao> linhasDeducao(const db::RecordSet &cdsContas9, bool porCodigo);

} // namespace vedev
