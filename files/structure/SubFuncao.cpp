/*
 * Defines SubFuncao.xml: subfunction code and name. For the budget remittance, it unions the
 * subfunctions of budget lines with those of new plan actions, or included ones whose law starts
 * on or before 1 January. For other references, it prefixes inicioClassificacao(p) to a select
 * over DESDIS joined to TABSUBFUNCAO. No row check is attached, so only the query decides which
 * subfunctions appear.
 */
#include "files/structure/SubFuncao.h"

#include "files/structure/Classificacao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Budget and new or included actions of the multi-year plan.
const QString kSubFuncoesOrcamento =
    u"SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA,  (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.SUBFUNCAO AS CODSUBFUNCAO, C.NOME FROM DESORC A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABSUBFUNCAO C ON C.SUBFUNCAO = A.SUBFUNCAO UNION SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.SUBFUNCAO AS CODSUBFUNCAO, C.NOME FROM PPA_ACOES A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN TABSUBFUNCAO C ON C.SUBFUNCAO = A.SUBFUNCAO INNER JOIN PPA_CADASTRO D ON D.CODLEI = A.CODLEI WHERE (A.TIPO_LANC = 'NV' or (A.TIPO_LANC = 'IN' AND D.DTINIALT <= '01.01.'||(SELECT CADCLI.MEXER FROM CADCLI)))"_s;

// Both branches pass true as the entity filter flag, while Unidade and ProjetoAtividade forward
// p.filtraEntidade outside the budget. The non-budget text continues the columns that
// inicioClassificacao(p) starts.
Consulta consulta(const ParametrosGeracao &p)
{
    if (p.referencia.ehOrcamento())
        return {kSubFuncoesOrcamento, true};
    return {inicioClassificacao(p) + u"A.SUBFUNCAO AS CODSUBFUNCAO, C.NOME "_s + u"FROM DESDIS A "_s
                + u"INNER JOIN TABSUBFUNCAO C ON C.SUBFUNCAO = A.SUBFUNCAO"_s,
            true};
}

} // namespace

const DefinicaoArquivo &arquivoSubFuncao()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"SubFuncao"_s,
        .arquivo = u"SubFuncao.xml"_s,
        .campos = {
            {.elemento = u"idSubFuncao"_s, .largura = 3, .formato = Formato::Inteiro, .coluna = u"codSubFuncao"_s},
            {.elemento = u"nome"_s, .largura = 100, .formato = Formato::Texto, .coluna = u"nome"_s},
        },
        .consulta = &consulta,
    };
    return definicao;
}

} // namespace vedev
