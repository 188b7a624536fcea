/*
 * Defines DepositoPagamento.xml, whose only statement sums the DESCSUB withholdings of payment
 * orders with COMP = 'S'. Only orders paid in the year from January through Mes2 count, and only
 * for commitments of own-budget lines. Rows are grouped per commitment, payment order, settlement,
 * credited account and resource. The account is BALCO_TCE for extra-budget revenue lines and "4"
 * followed by CODRE otherwise. VALOR is the absolute sum, with its sign in SINAL, and the resource
 * falls back to '001000000' without a VINCODIGO row. The definition sets no gera of its own.
 */
#include "files/execution/DepositoPagamento.h"

#include "files/execution/CamposExecucao.h"
#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Withholdings of the year's budget payments, from January to the
// bimester's last month, per payment order and account credited.
const QString kDepositos =
    uR"(SELECT C.EMPRESA, G.CGC AS CODUNDGESTORA,(SELECT CADCLI.MEXER FROM CADCLI) AS EXERC,  E.NEMPG AS NUMEMPENHO, )"
    uR"(EXTRACT(MONTH FROM E.DATAE) AS MESEMPENHO, EXTRACT(YEAR FROM E.DATAE) AS ANOEMPENHO, E.DATAE AS DATA, )"
    uR"(C.ORDPGSEQ AS NUMPAGAMENTO,  EXTRACT(YEAR FROM C.DTPAG) ANOPAGAMENTO, H.NUMLIQ AS NUMLIQUIDACAO,CASE )"
    uR"(WHEN D.EXTRA = 'S' THEN D.BALCO_TCE ELSE '4'||D.CODRE END AS CODCONTABALANCETE, CASE WHEN SUM(A.VALOR) )"
    uR"(>= 0 THEN '+' ELSE '-' END AS SINAL, '02' AS TIPO,  CASE WHEN SUM(A.VALOR) >= 0 THEN SUM(A.VALOR) ELSE )"
    uR"(SUM(A.VALOR) * -1 END AS VALOR, COALESCE(X.vinculo_tce,'001000000') as codrecvinculado FROM DESCSUB )"
    uR"(A INNER JOIN SUBORD B ON B.PKEMP = A.PKEMP AND B.NUMSUB = A.NUMSUB INNER JOIN ORDPAG C ON C.ordpg = )"
    uR"(B.ORDPG INNER JOIN RECDIS D ON D.FICHA = A.FICHA INNER JOIN DESPES E ON E.PKEMP = A.PKEMP INNER JOIN )"
    uR"(DESDIS F ON F.FICHA = E.FICHA INNER JOIN TABEMPRESA G ON G.EMPRESA = F.EMPRESA INNER JOIN DESSUB H ON )"
    uR"(H.PKEMP = B.PKEMP AND H.NUMSUB = B.NUMSUB LEFT JOIN VINCODIGO X ON X.VINGRUPO = E.VINGRUPO AND X.VINCODIGO )"
    uR"(= E.VINCODIGO WHERE C.COMP = 'S' AND (F.extra = 'N') AND EXTRACT(MONTH FROM C.DTPAG) <= ')"_s;

// Mes2 closes the quoted bound opened at the end of kDepositos; Mes2 "06", for example, takes
// months 1 to 6. The GROUP BY repeats every non-aggregate select expression word for word,
// including the CASE and COALESCE, so changing a select column means changing it here too.
QString sqlDepositos(const ParametrosGeracao &p)
{
    return kDepositos + p.Mes2() + u"' "_s + u"AND EXTRACT(YEAR FROM C.DTPAG) = (SELECT CADCLI.MEXER FROM CADCLI) "_s
           + u"GROUP BY C.EMPRESA, G.CGC, E.NEMPG, EXTRACT(MONTH FROM E.DATAE), "_s
           + u"EXTRACT(YEAR FROM E.DATAE),EXTRACT(YEAR FROM C.DTPAG), E.DATAE, C.ORDPGSEQ, CASE WHEN D.EXTRA = 'S' THEN D.BALCO_TCE "_s
           + u"ELSE '4'||D.CODRE END, H.NUMLIQ,COALESCE(X.vinculo_tce,'001000000')"_s;
}

} // namespace

// numeroRegistro is the settlement number with 13 digits, for example 57 gives "0000000000057";
// tipo is always the statement's literal '02'.
const DefinicaoArquivo &arquivoDepositoPagamento()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"DepositoPagamento"_s,
        .arquivo = u"DepositoPagamento.xml"_s,
        .campos = {
            {.elemento = u"idRecursoVinculado"_s, .largura = 20, .formato = Formato::Inteiro, .tamanho = 9,
             .coluna = u"codrecvinculado"_s},
            {.elemento = u"contaContabil"_s, .largura = 17, .formato = Formato::Inteiro, .coluna = u"CodContaBalancete"_s},
            {.elemento = u"numeroEmpenho"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveEmpenhoListada(l, u"anoempenho", u"mesempenho", u"numempenho", FormaChave::Propria); }},
            {.elemento = u"numeroPagamento"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveAnoNumero(l, u"anoPagamento", u"NumPagamento"); }},
            {.elemento = u"numeroRegistro"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return comZeros(l, u"NumLiquidacao", 13); }},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"Data"_s},
            {.elemento = u"valor"_s, .largura = 17, .formato = Formato::Valor, .tamanho = 2, .coluna = u"valor"_s},
            {.elemento = u"sinal"_s, .largura = 1, .coluna = u"Sinal"_s},
            {.elemento = u"tipo"_s, .largura = 2, .coluna = u"tipo"_s},
        },
        .consulta = [](const ParametrosGeracao &p) { return Consulta{sqlDepositos(p), true}; },
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{sqlDepositos(p), instrucaoChavesEmpenho()}; },
    };
    return definicao;
}

} // namespace vedev
