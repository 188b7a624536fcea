/*
 * Each of EMPRESA and CODUNDGESTORA is a TABEMPRESA subquery on the entity, spliced in unquoted.
 * EXERCICIO comes from CADCLI, and the text ends after a comma for the caller's columns.
 */
#include "files/structure/Classificacao.h"

using namespace Qt::StringLiterals;

namespace vedev {

QString inicioClassificacao(const ParametrosGeracao &p)
{
    return u"SELECT DISTINCT (SELECT T.EMPRESA FROM TABEMPRESA T WHERE T.EMPRESA = "_s + p.Entidade()
        + u") AS EMPRESA, "_s + u"(SELECT T.CGC FROM TABEMPRESA T WHERE T.EMPRESA = "_s + p.Entidade()
        + u") AS CODUNDGESTORA, "_s + u"(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, "_s;
}

} // namespace vedev
