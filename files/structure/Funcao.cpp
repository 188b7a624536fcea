/*
 * Describes Funcao.xml, one two-field record (code and name) per government function, and picks
 * its statement from the run's reference. For the budget reference the rows are the union of
 * functions used by budget lines and by plan actions that are new, or included with a change start
 * on or before 1 January of the year. Any other reference reads DESDIS after the shared
 * classification prefix.
 */
#include "files/structure/Funcao.h"

#include "files/structure/Classificacao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Budget and new or included actions of the multi-year plan.
const QString kFuncoesOrcamento =
    u"SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA,  (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.FUNCAO AS CODFUNCAO, C.NOME FROM DESORC A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABFUNCAO C ON C.FUNCAO = A.FUNCAO UNION SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.FUNCAO AS CODFUNCAO, C.NOME FROM PPA_ACOES A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABFUNCAO C ON C.FUNCAO = A.FUNCAO INNER JOIN PPA_CADASTRO D ON D.CODLEI = A.CODLEI WHERE (A.TIPO_LANC = 'NV' or (A.TIPO_LANC = 'IN' AND D.DTINIALT <= '01.01.'||(SELECT CADCLI.MEXER FROM CADCLI)))"_s;

Consulta consulta(const ParametrosGeracao &p)
{
    if (p.referencia.ehOrcamento())
        return {kFuncoesOrcamento, true};
    // The text added here continues whatever inicioClassificacao returns, starting at the function
    // code column and ending with the join that gives the name.
    return {inicioClassificacao(p) + u"A.FUNCAO AS CODFUNCAO, "_s + u"C.NOME "_s + u"FROM DESDIS A "_s
                + u"INNER JOIN TABFUNCAO C ON C.FUNCAO = A.FUNCAO"_s,
            true};
}

} // namespace

const DefinicaoArquivo &arquivoFuncao()
{
    // Function-local static: built on the first call and the same object returned on every later
    // one.
    static const DefinicaoArquivo definicao{
        .conjunto = u"Funcao"_s,
        .arquivo = u"Funcao.xml"_s,
        .campos = {
            {.elemento = u"idFuncao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"codFuncao"_s},
            {.elemento = u"nome"_s, .largura = 100, .formato = Formato::Texto, .coluna = u"nome"_s},
        },
        .consulta = &consulta,
    };
    return definicao;
}

} // namespace vedev
