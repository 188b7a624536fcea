/*
 * Builds the definition of PagamentoFinanceiro.xml: one record per grouped row of the year's
 * budget payments in the period's two months, with its bank account, cheque or document and linked
 * resource. The main statement is a fixed text whose parent-settlement join is swapped once for a
 * join on the first settlement, then closed by sqlFinanceiro with the months, year and grouping. A
 * second statement lists the split payment rows the first one drops, each with a one-letter reason
 * that motivo turns into a message. gera hands both to geraComDescartes, and the field table maps
 * query columns to XML elements.
 */
#include "files/execution/PagamentoFinanceiro.h"

#include "files/execution/CamposExecucao.h"
#include "format/Formata.h"
#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The year's budget payments of the two months per payment order and the
// bank or cash account they left from.
const QString kFinanceiro =
    uR"(SELECT A.EMPRESA, B.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERC, A.NEMPG AS NUMEMPENHO, )"
    uR"(EXTRACT(MONTH FROM C.DATAE) AS MESEMPENHO, EXTRACT(YEAR FROM C.DATAE) AS ANOEMPENHO, C.DATAE AS DATA,COALESCE(F.NUMLIQ, )"
    uR"(H.NUMSUB) AS NUMLIQUIDACAO, A.ordpgseq AS NUMPAGAMENTO, D.BALCO_TCE AS CODCONTABALANCETE, D.BANCO AS )"
    uR"(CODBANCO, D.AGENCIA AS CODAGENCIABANCO, COALESCE(D.conta_xml, D.CONTA) AS NUMCONTACORRENTE, CASE WHEN )"
    uR"(D.BALCO LIKE '3111' THEN 'CAIXA' ELSE COALESCE(A.CHEQN, '0000000000') END AS NUMCHEQUE, CASE WHEN A.TIPODOCFINAN )"
    uR"(= '2' THEN '2' ELSE '1' END AS TIPOPAGAMENTO, CASE WHEN SUM(A.VALOR) >= 0 THEN '+' ELSE '-' END AS SINAL, )"
    uR"(CASE WHEN SUM(A.VALOR) >= 0 THEN SUM(A.VALOR) ELSE SUM(A.VALOR) * -1 END AS VALOR, COALESCE(W.vinculo_tce,'001000000') )"
    uR"(as codrecvinculado, EXTRACT(YEAR FROM A.DTLAN) AS ANOPAGAMENTO,  CASE WHEN I.NUMBOR IS NOT NULL THEN )"
    uR"(1 ELSE 2 END AS TIPODOCUMENTO, CASE WHEN I.NUMBOR IS NOT NULL THEN I.NUMBOR ELSE A.CHEQN END AS NUMERODOCUMENTO )"
    uR"(FROM RATEIO_PAGAMENTO A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN ORDPAG I ON I.ORDPG )"
    uR"(= A.ORDPG INNER JOIN DESPES C ON C.PKEMP = A.PKEMP INNER JOIN DESCON D ON D.CONTA = A.CONTA INNER JOIN )"
    uR"(DESDIS E ON E.FICHA = C.FICHA INNER JOIN VINCODIGO W ON W.VINGRUPO = E.VINGRUPO AND W.VINCODIGO = E.VINCODIGO )"
    uR"(INNER JOIN DESSUB F ON F.PKEMP = A.PKEMP AND F.NUMSUB = A.NUMSUB LEFT JOIN DESPES G ON G.PKEMP = C.PKEMPA )"
    uR"(LEFT JOIN VIEWLIQ H ON H.pkemp = G.PKEMP WHERE      EXTRACT(MONTH FROM A.DTLAN) IN (')"_s;

// The parent commitment's settlement (the fallback settlement number) was
// joined on the commitment alone: a parent settled twice doubled every
// payment's amount. One settlement, the first, is joined instead.
const QString kLiquidacaoDoPai = u"LEFT JOIN VIEWLIQ H ON H.pkemp = G.PKEMP "_s;
// The subquery picks the parent's lowest NUMSUB in VIEWLIQ; a parent with no settlement still
// leaves H empty through the LEFT JOIN, and NUMLIQUIDACAO then comes from F alone.
const QString kPrimeiraLiquidacaoDoPai =
    u"LEFT JOIN VIEWLIQ H ON H.pkemp = G.PKEMP AND H.NUMSUB = (SELECT MIN(X.NUMSUB) FROM VIEWLIQ X WHERE X.PKEMP = G.PKEMP) "_s;

// Built once, on first call, by the static initializer; the assertion checks that the join text
// occurs exactly once in kFinanceiro, so the replace changes exactly that one place. The result
// still ends inside the open month list, so it is usable only through sqlFinanceiro.
QString financeiro()
{
    static const QString c = [] {
        Q_ASSERT(kFinanceiro.count(kLiquidacaoDoPai) == 1);
        return QString(kFinanceiro).replace(kLiquidacaoDoPai, kPrimeiraLiquidacaoDoPai);
    }();
    return c;
}

// Month filter for sqlFora; e.g. months "03" and "04" give EXTRACT(MONTH FROM A.DTLAN) IN ('03',
// '04') plus a trailing space, ready for the AND that follows it.
QString meses(const ParametrosGeracao &p)
{
    return u"EXTRACT(MONTH FROM A.DTLAN) IN ('"_s + p.Mes1() + u"', '"_s + p.Mes2() + u"') "_s;
}

// Closes the month list that financeiro() leaves open, then keeps the CADCLI exercise year, lines
// with EXTRA = 'N' and cheques not starting with DESCON. The GROUP BY repeats the non-aggregated
// select expressions, so rows of one order, account and document collapse into one with a summed
// value; SINAL and VALOR then carry sign and magnitude apart, e.g. a sum of -150.00 gives '-' and
// 150.00.
QString sqlFinanceiro(const ParametrosGeracao &p)
{
    return financeiro() + p.Mes1() + u"', '"_s + p.Mes2() + u"') "_s
           + u"AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) "_s + u"AND (E.EXTRA = 'N') "_s
           + u"AND A.CHEQN NOT LIKE 'DESCON%' "_s + u"GROUP BY A.EMPRESA, B.CGC, A.NEMPG, EXTRACT(MONTH FROM C.DATAE), "_s
           + u"EXTRACT(YEAR FROM C.DATAE), C.DATAE, A.ORDPGSEQ, D.BALCO_TCE, D.BANCO, "_s
           + u"D.agencia,COALESCE(D.conta_xml, D.CONTA), CASE WHEN D.BALCO LIKE '3111' THEN 'CAIXA'  "_s
           + u"ELSE COALESCE(A.CHEQN, '0000000000') END, COALESCE(F.NUMLIQ, H.NUMSUB), CASE WHEN A.TIPODOCFINAN = '2' THEN '2' ELSE '1' END, codrecvinculado, ANOPAGAMENTO,"_s
           + u"TIPODOCUMENTO, NUMERODOCUMENTO"_s;
}

// Split rows of the year's budget payments that the statement drops: a line
// without resource mapping, an account, order or payment that is not
// registered (inner joins), a payment without cheque number (NULL never
// passes the "DESCON" test). Deductions ("DESCON...") stay out on purpose.
QString sqlFora(const ParametrosGeracao &p)
{
    // The inner query keeps only the joins on entity, commitment and line, and tests the other
    // links with NOT EXISTS in a fixed order, so a row with several problems gets only the first
    // letter, e.g. a missing resource mapping and an unknown account yield 'V'. The outer filter
    // keeps only rows that got a reason.
    return u"SELECT * FROM (SELECT A.EMPRESA, A.NEMPG, A.ORDPGSEQ, A.DTLAN, A.VALOR, A.CONTA, CASE "
           "WHEN NOT EXISTS (SELECT W.VINGRUPO FROM VINCODIGO W WHERE W.VINGRUPO = E.VINGRUPO AND W.VINCODIGO = E.VINCODIGO) THEN 'V' "
           "WHEN NOT EXISTS (SELECT D.CONTA FROM DESCON D WHERE D.CONTA = A.CONTA) THEN 'C' "
           "WHEN NOT EXISTS (SELECT I.ORDPG FROM ORDPAG I WHERE I.ORDPG = A.ORDPG) THEN 'O' "
           "WHEN NOT EXISTS (SELECT F.PKEMP FROM DESSUB F WHERE F.PKEMP = A.PKEMP AND F.NUMSUB = A.NUMSUB) THEN 'S' "
           "WHEN A.CHEQN IS NULL THEN 'Q' END AS MOTIVO "
           "FROM RATEIO_PAGAMENTO A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA "
           "INNER JOIN DESPES C ON C.PKEMP = A.PKEMP INNER JOIN DESDIS E ON E.FICHA = C.FICHA WHERE "_s
           + meses(p)
           + u"AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) AND (E.EXTRA = 'N')) X "
             "WHERE X.MOTIVO IS NOT NULL ORDER BY X.DTLAN, X.ORDPGSEQ, X.NEMPG"_s;
}

// Any letter other than V, C, O and S, including Q, falls through to the missing cheque message.
QString motivo(const QString &m, const db::RecordSet &r)
{
    if (m == u"V"_s)
        return u"a ficha do empenho não tem vínculo de recurso cadastrado"_s;
    if (m == u"C"_s)
        return u"a conta "_s + r.text(u"CONTA") + u" não está no cadastro de contas bancárias"_s;
    if (m == u"O"_s)
        return u"a ordem de pagamento não está cadastrada"_s;
    if (m == u"S"_s)
        return u"o pagamento não está cadastrado no empenho"_s;
    return u"o pagamento não tem número de cheque ou documento"_s;
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    const Descarte fora{
        sqlFora(execucao.parametros()),
        [](const db::RecordSet &r) -> QString {
            // Each discarded row is named by its commitment, order sequence, date and value, then
            // the reason text from motivo on the trimmed letter.
            return u"Pagamento do empenho nº "_s + r.text(u"NEMPG") + u" (ordem "_s + r.text(u"ORDPGSEQ") + u" de "_s
                   + r.text(u"DTLAN") + u", valor "_s + r.text(u"VALOR") + u") ficou fora do arquivo: "_s
                   + motivo(r.text(u"MOTIVO").trimmed(), r);
        },
        u"Acerte o cadastro apontado (vínculo da ficha, conta bancária, ordem de pagamento ou número do cheque) e gere o arquivo de novo!!!"_s,
        u"os pagamentos deixados fora do arquivo"_s,
    };
    geraComDescartes(execucao, definicao, {fora});
}

} // namespace

const DefinicaoArquivo &arquivoPagamentoFinanceiro()
{
    // Built once on first call; entries are in XML element order. numeroEmpenho and
    // numeroPagamento build keys from year, month and number columns, numeroRegistro zero-pads the
    // settlement number to 13 characters, and tipoPagamento passes the '1' or '2' the query yields
    // through CompletaZeros with width 2. instrucoes lists the main statement, the discard
    // statement and the commitment-key statement.
    static const DefinicaoArquivo definicao{
        .conjunto = u"PagamentoFinanceiro"_s,
        .arquivo = u"PagamentoFinanceiro.xml"_s,
        .campos = {
            {.elemento = u"idRecursoVinculado"_s, .largura = 20, .tamanho = 9, .coluna = u"codrecvinculado"_s},
            {.elemento = u"numeroEmpenho"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveEmpenhoListada(l, u"anoempenho", u"mesempenho", u"numempenho", FormaChave::Propria); }},
            {.elemento = u"numeroPagamento"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveAnoNumero(l, u"anoPagamento", u"NumPagamento"); }},
            {.elemento = u"numeroRegistro"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return comZeros(l, u"NumLiquidacao", 13); }},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"Data"_s},
            {.elemento = u"contaContabil"_s, .largura = 17, .coluna = u"CodContaBalancete"_s},
            {.elemento = u"sinal"_s, .largura = 1, .coluna = u"Sinal"_s},
            {.elemento = u"valor"_s, .largura = 17, .formato = Formato::Valor, .tamanho = 2, .coluna = u"valor"_s},
            {.elemento = u"tipoDocumento"_s, .largura = 1, .coluna = u"tipoDocumento"_s},
            {.elemento = u"numeroDocumento"_s, .largura = 20, .coluna = u"NumeroDocumento"_s},
            {.elemento = u"tipoPagamento"_s, .largura = 2, .formato = Formato::Literal,
             .valor = [](const LinhaOrigem &l) { return CompletaZeros(2, l.texto(u"TIPOPAGAMENTO")); }},
        },
        .consulta = [](const ParametrosGeracao &p) { return Consulta{sqlFinanceiro(p), true}; },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{sqlFinanceiro(p), sqlFora(p), instrucaoChavesEmpenho()}; },
    };
    return definicao;
}

} // namespace vedev
