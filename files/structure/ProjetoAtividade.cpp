/*
 * Defines ProjetoAtividade.xml: project code, identifier and name. Both queries derive the
 * identifier from the entity type: '01' when TABEMPRESA.TIPO is 8 and '02' otherwise. For the
 * budget remittance, projects come from budget lines and from new plan actions, or included ones
 * whose law starts on or before 1 January. For other references, they come from DESDIS plus the
 * former project of each carried-over commitment, taken from characters 13 to 16 of
 * DESPES.CFPRO_ANT.
 */
#include "files/structure/ProjetoAtividade.h"

#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Budget and new or included actions of the multi-year plan.
const QString kProjetosOrcamento =
    u"SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA,   (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.PROJATIV AS CODPROJATIVIDADE, C.NOME, CASE WHEN B.TIPO = 8 THEN '01' ELSE '02' END AS IDENTIFICADOR FROM DESORC A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABPROJATIV C ON C.PROJATIV = A.PROJATIV UNION SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.PROJATIV AS CODPROJATIVIDADE, C.NOME, CASE WHEN B.TIPO = 8 THEN '01' ELSE '02' END AS IDENTIFICADOR FROM PPA_ACOES A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABPROJATIV C ON C.PROJATIV = A.PROJATIV INNER JOIN PPA_CADASTRO D ON D.CODLEI = A.CODLEI WHERE (A.TIPO_LANC = 'NV' or (A.TIPO_LANC = 'IN' AND D.DTINIALT <= '01.01.'||(SELECT CADCLI.MEXER FROM CADCLI)))"_s;

// Budget lines plus the former projects of carried-over commitments.
const QString kProjetosFichas =
    u"SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA,   (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.PROJATIV AS CODPROJATIVIDADE, C.NOME, CASE WHEN B.TIPO = 8 THEN '01' ELSE '02' END AS IDENTIFICADOR FROM DESDIS A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABPROJATIV C ON C.PROJATIV = A.PROJATIV UNION SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,       SUBSTRING(d.CFPRO_ANT FROM 13 FOR 4) AS CODPROJATIVIDADE, C.NOME,       CASE WHEN B.TIPO = 8 THEN '01'       ELSE '02' END AS IDENTIFICADOR FROM DESPES D       INNER JOIN desdis A ON D.FICHA = A.FICHA       INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA       INNER JOIN TABPROJATIV C ON C.PROJATIV = SUBSTRING(d.CFPRO_ANT FROM 13 FOR 4) WHERE D.ANO_RESTO IS NOT NULL"_s;

// Only the budget query forces the entity filter flag to true; other references follow
// p.filtraEntidade. UNION drops identical rows found by both parts, so a project reached both ways
// is listed once.
Consulta consulta(const ParametrosGeracao &p)
{
    if (p.referencia.ehOrcamento())
        return {kProjetosOrcamento, true};
    return {kProjetosFichas, p.filtraEntidade};
}

} // namespace

const DefinicaoArquivo &arquivoProjetoAtividade()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"Projativ"_s,
        .arquivo = u"ProjetoAtividade.xml"_s,
        .campos = {
            {.elemento = u"idProjetoAtividade"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"CODPROJATIVIDADE"_s},
            {.elemento = u"identificador"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"IDENTIFICADOR"_s},
            {.elemento = u"nome"_s, .largura = 100, .formato = Formato::Texto, .coluna = u"nome"_s},
        },
        .consulta = &consulta,
    };
    return definicao;
}

} // namespace vedev
