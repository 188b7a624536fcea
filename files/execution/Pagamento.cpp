/*
 * Defines Pagamento.xml. sqlPagamentos joins four selects with UNION ALL: payments and annulments
 * for fichas with EXTRA 'N', and payments and annulments for EXTRA 'S' fichas in 8000–9000. Each
 * select sums RATEIO_PAGAMENTO values per order and payment. The annulment selects come from
 * colunasAnulacao, which rewrites the lookup of the annulled order to take the lowest sequence.
 * gera pairs generation with a Descarte whose statement lists the annulments that this rewrite
 * affects, and periodo gives every select and that check the same month and year filter.
 */
#include "files/execution/Pagamento.h"

#include "files/execution/CamposExecucao.h"
#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The year's own payments: columns, FROM and joins.
const QString kColunasPagamento =
    uR"(SELECT     A.EMPRESA, E.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERC,     A.NEMPG )"
    uR"(AS NUMEMPENHO,     EXTRACT(MONTH FROM D.DATAE) AS MESEMPENHO,     EXTRACT(YEAR FROM D.DATAE) AS ANOEMPENHO, )"
    uR"(    EXTRACT(YEAR FROM H.DATAE) AS ANOLIQUIDACAO,     COALESCE(B.NUMLIQ, H.NUMSUB) AS NUMLIQUIDACAO, )"
    uR"(    EXTRACT(YEAR FROM A.DTLAN) AS ANOPAGAMENTO,     A.ORDPGSEQ AS NUMPAGAMENTO,     A.DTLAN AS DATA, )"
    uR"(    '+' AS SINAL,     '000' AS CODOPERACAO,     A.NEMPG AS NUMPROCESSO,     (SELECT CAST(SUBSTRING(ORDPAG.PRODU )"
    uR"(FROM 1 FOR 255) AS VARCHAR(255)) FROM ORDPAG                               WHERE ORDPAG.ORDPG = A.ORDPG )"
    uR"(AND ORDPAG.EMPRESA = A.EMPRESA) AS HISTORICO,    SUM(A.VALOR) AS VALOR FROM RATEIO_PAGAMENTO A LEFT )"
    uR"(JOIN DESSUB B ON B.PKEMP = A.PKEMP AND B.NUMSUB = A.NUMSUB LEFT JOIN VIEWLIQ H ON H.PKEMP = B.PKEMP )"
    uR"(AND H.NUMSUB = B.NUMLIQ INNER JOIN DESPES D ON D.PKEMP = A.PKEMP INNER JOIN TABEMPRESA E ON E.EMPRESA )"
    uR"(= A.EMPRESA INNER JOIN DESDIS F ON F.FICHA = D.FICHA  )"_s;

// Payment annulments: the annulled payment's order sought through the settlement it paid.
const QString kColunasAnulacao =
    uR"(SELECT     A.EMPRESA, E.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERC,     A.NEMPG )"
    uR"(AS NUMEMPENHO,     EXTRACT(MONTH FROM D.DATAE) AS MESEMPENHO,     EXTRACT(YEAR FROM D.DATAE) AS ANOEMPENHO, )"
    uR"(    EXTRACT(YEAR FROM H.DATAE) AS ANOLIQUIDACAO,     COALESCE(B.NUMLIQ, H.NUMSUB) AS NUMLIQUIDACAO, )"
    uR"(    EXTRACT(YEAR FROM A.DTLAN) AS ANOPAGAMENTO,     CASE WHEN D.TPEM = 'DA' THEN         (SELECT FIRST )"
    uR"(1 Z.ORDPGSEQ FROM ORDPAG Z         INNER JOIN SUBORD Y ON Y.ORDPG = Z.ORDPG         INNER JOIN DESSUB )"
    uR"(W ON W.PKEMP = Y.PKEMP AND W.NUMSUB = Y.NUMSUB         INNER JOIN DESPES H ON H.PKEMP = W.PKEMP     )"
    uR"(    WHERE H.PKEMP = D.PKEMPA         )     ELSE         (SELECT Z.ORDPGSEQ FROM ORDPAG Z         INNER )"
    uR"(JOIN SUBORD Y ON Y.ORDPG = Z.ORDPG         INNER JOIN DESSUB W ON W.PKEMP = Y.PKEMP AND W.NUMSUB = Y.NUMSUB )"
    uR"(        WHERE W.PKEMP = D.PKEMP AND W.NUMSUB = B.NUMSUBA         ) END AS NUMPAGAMENTO,     A.DTLAN )"
    uR"(AS DATA,     '-' AS SINAL,     '000' AS CODOPERACAO,     A.NEMPG AS NUMPROCESSO,     (SELECT CAST(SUBSTRING(ORDPAG.PRODU )"
    uR"(FROM 1 FOR 255) AS VARCHAR(255)) FROM ORDPAG                                         WHERE ORDPAG.ORDPG )"
    uR"(= A.ORDPG AND ORDPAG.EMPRESA = A.EMPRESA) AS HISTORICO,     SUM(A.VALOR) *-1 AS VALOR FROM RATEIO_PAGAMENTO )"
    uR"(A LEFT JOIN DESSUB B ON B.PKEMP = A.PKEMP AND B.NUMSUB = A.NUMSUB LEFT JOIN VIEWLIQ H ON H.PKEMP = B.PKEMP )"
    uR"(AND H.NUMSUB = B.NUMLIQ INNER JOIN DESPES D ON D.PKEMP = A.PKEMP INNER JOIN TABEMPRESA E ON E.EMPRESA )"
    uR"(= A.EMPRESA INNER JOIN DESDIS F ON F.FICHA = D.FICHA )"_s;

// Ends with "E.CGC, ", so one of the two tails below must follow. Each tail adds the
// non-aggregated expressions its select uses; the annulment tail also adds D.TPEM, B.NUMSUBA,
// D.PKEMPA and D.PKEMP, which its CASE reads.
const QString kGrupo =
    uR"(GROUP BY A.EMPRESA, A.NEMPG, COALESCE(B.NUMLIQ, H.NUMSUB),EXTRACT(YEAR FROM A.DTLAN), A.ORDPGSEQ, A.DTLAN, )"
    uR"(E.CGC, )"_s;

// A.ORDPG is here because the HISTORICO subquery reads it.
const QString kGrupoPagamento =
    uR"(EXTRACT(MONTH FROM D.DATAE),EXTRACT(YEAR FROM H.DATAE), EXTRACT(YEAR FROM D.DATAE), A.ORDPG )"_s;

// Ends with a space; sqlPagamentos trims the space only where this tail closes the last select.
const QString kGrupoAnulacao =
    uR"(EXTRACT(MONTH FROM D.DATAE),EXTRACT(YEAR FROM H.DATAE), EXTRACT(YEAR FROM D.DATAE), A.ORDPG,D.TPEM, )"
    uR"(B.NUMSUBA, D.PKEMPA, D.PKEMP )"_s;

// Leaves two parentheses and a quote open; periodo closes them after the second month.
const QString kOnde = u"WHERE     ((EXTRACT(MONTH FROM A.DTLAN) IN ('"_s;

// The lookup of the annulled payment's order: as written it expects one order
// per settlement and the database refuses the whole statement when a
// settlement was paid by several. The lowest sequence number is taken
// instead (and the annulment is logged by the check below).
const QString kOrdemUnica = u"ELSE         (SELECT Z.ORDPGSEQ FROM ORDPAG Z"_s;
const QString kMenorOrdem = u"ELSE         (SELECT MIN(Z.ORDPGSEQ) FROM ORDPAG Z"_s;

QString colunasAnulacao()
{
    // The replacement is done once, when the static is first initialised. The assertion requires
    // the searched text to occur exactly once, so an edit that changes its spacing stops debug
    // builds instead of leaving the text unreplaced. A copy of the static is returned.
    static const QString c = [] {
        Q_ASSERT(kColunasAnulacao.count(kOrdemUnica) == 1);
        return QString(kColunasAnulacao).replace(kOrdemUnica, kMenorOrdem);
    }();
    return c;
}

QString periodo(const ParametrosGeracao &p)
{
    // With Mes1 "05" and Mes2 "06" this yields "WHERE ((EXTRACT(MONTH FROM A.DTLAN) IN ('05',
    // '06')) AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI)) ". The trailing
    // space lets conditions follow.
    return kOnde + p.Mes1() + u"', '"_s + p.Mes2()
           + u"')) AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI)) "_s;
}

// The year's own payments and their annulments, then the carried-over ones.
// The carried-over part, as written, repeated the annulment select for every
// row, so a carried-over payment came out with sign "-", a negative value
// and no payment number of its own; it is split here by the amount's sign,
// payments as the year's own payments and annulments as theirs.
QString sqlPagamentos(const ParametrosGeracao &p)
{
    const QString quando = periodo(p);
    // The period is built once and reused in all four selects. The sign of each A.VALOR row,
    // tested before grouping, picks the select: positive rows are summed with '+', and negative
    // rows are summed, multiplied by -1 and given '-'. VALOR is therefore positive in every output
    // row, and rows with VALOR 0 match no select. The last tail is trimmed because nothing follows
    // it.
    return kColunasPagamento + quando + u"AND (F.EXTRA = 'N') "_s + u"AND A.VALOR > 0 "_s + kGrupo + kGrupoPagamento
           + u"UNION ALL "_s
           + colunasAnulacao() + quando + u"AND (F.EXTRA = 'N') "_s + u"AND (A.VALOR < 0) "_s + kGrupo + kGrupoAnulacao
           + u"UNION ALL "_s
           + kColunasPagamento + quando + u"AND (F.EXTRA = 'S') AND A.VALOR > 0 AND (F.FICHA BETWEEN 8000 AND 9000) "_s
           + kGrupo + kGrupoPagamento
           + u"UNION ALL "_s
           + colunasAnulacao() + quando + u"AND (F.EXTRA = 'S') AND (A.VALOR < 0) AND (F.FICHA BETWEEN 8000 AND 9000) "_s
           + kGrupo + kGrupoAnulacao.trimmed();
}

// Annulments whose annulled payment was paid by more than one order: the
// file carries the lowest order, and the accountant is told.
QString sqlAnulacaoVariasOrdens(const ParametrosGeracao &p)
{
    // Reaches the annulled settlement's orders through DESSUB W and SUBORD Y, counts the distinct
    // orders per annulment and keeps only annulments with more than one. MIN gives the sequence
    // the file carries. D.TPEM IS DISTINCT FROM 'DA' leaves out the 'DA' branch, which finds its
    // order through D.PKEMPA, and keeps rows whose TPEM is null, as that branch's ELSE does. The
    // ficha condition covers both ficha groups in one OR.
    return u"SELECT A.EMPRESA, A.NEMPG, A.ORDPGSEQ, A.DTLAN, B.NUMSUBA, COUNT(DISTINCT Z.ORDPG) AS ORDENS, "
           "MIN(Z.ORDPGSEQ) AS ORDEM FROM RATEIO_PAGAMENTO A "
           "INNER JOIN DESSUB B ON B.PKEMP = A.PKEMP AND B.NUMSUB = A.NUMSUB "
           "INNER JOIN DESPES D ON D.PKEMP = A.PKEMP INNER JOIN TABEMPRESA E ON E.EMPRESA = A.EMPRESA "
           "INNER JOIN DESDIS F ON F.FICHA = D.FICHA "
           "INNER JOIN DESSUB W ON W.PKEMP = D.PKEMP AND W.NUMSUB = B.NUMSUBA "
           "INNER JOIN SUBORD Y ON Y.PKEMP = W.PKEMP AND Y.NUMSUB = W.NUMSUB "
           "INNER JOIN ORDPAG Z ON Z.ORDPG = Y.ORDPG "_s
           + periodo(p)
           + u"AND A.VALOR < 0 AND D.TPEM IS DISTINCT FROM 'DA' "
             "AND (F.EXTRA = 'N' OR (F.EXTRA = 'S' AND F.FICHA BETWEEN 8000 AND 9000)) "
             "GROUP BY A.EMPRESA, A.NEMPG, A.ORDPGSEQ, A.DTLAN, B.NUMSUBA HAVING COUNT(DISTINCT Z.ORDPG) > 1 "
             "ORDER BY A.DTLAN, A.NEMPG, A.ORDPGSEQ"_s;
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    const Descarte variasOrdens{
        sqlAnulacaoVariasOrdens(execucao.parametros()),
        [](const db::RecordSet &r) -> QString {
            // Reads the aliases of sqlAnulacaoVariasOrdens. For example, an annulment of
            // commitment 120 by order 45 that reverses settlement 3, paid by orders with sequences
            // 17 and 19, reports 2 orders and says the file carries 17.
            return u"Anulação de pagamento do empenho nº "_s + r.text(u"NEMPG") + u" (ordem "_s + r.text(u"ORDPGSEQ")
                   + u" de "_s + r.text(u"DTLAN") + u") estorna o pagamento "_s + r.text(u"NUMSUBA") + u", pago por "_s
                   + r.text(u"ORDENS") + u" ordens de pagamento: o arquivo leva a de menor número ("_s
                   + r.text(u"ORDEM") + u")"_s;
        },
        u"Confira qual ordem de pagamento a anulação estorna e, se não for a de menor número, refaça a anulação na ordem correta!!!"_s,
        u"as anulações de pagamentos feitos por várias ordens"_s,
    };
    // These annulments still appear in the sqlPagamentos result, carrying MIN(Z.ORDPGSEQ), which
    // is the ORDEM the message quotes.
    geraComDescartes(execucao, definicao, {variasOrdens});
}

} // namespace

const DefinicaoArquivo &arquivoPagamento()
{
    // numeroEmpenho uses FormaChave::Propria with the year and month of D, the commitment's own
    // date. numeroLiquidacao pairs the year of H with COALESCE(B.NUMLIQ, H.NUMSUB). Both come from
    // the same columns the GROUP BY lists.
    static const DefinicaoArquivo definicao{
        .conjunto = u"Pagamento"_s,
        .arquivo = u"Pagamento.xml"_s,
        .campos = {
            {.elemento = u"numeroEmpenho"_s, .largura = 13, .formato = Formato::Literal,
             .valor = [](const LinhaOrigem &l) { return chaveEmpenhoListada(l, u"anoempenho", u"mesempenho", u"numempenho", FormaChave::Propria); }},
            {.elemento = u"numeroPagamento"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveAnoNumero(l, u"anoPagamento", u"NumPagamento"); }},
            {.elemento = u"numeroLiquidacao"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveAnoNumero(l, u"ANOLiquidacao", u"NumLiquidacao"); }},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"Data"_s},
            {.elemento = u"valor"_s, .largura = 17, .formato = Formato::Valor, .tamanho = 2, .coluna = u"Valor"_s},
            {.elemento = u"sinal"_s, .largura = 1, .coluna = u"Sinal"_s},
            {.elemento = u"historico"_s, .largura = 255, .coluna = u"Historico"_s},
            {.elemento = u"codigoOperacao"_s, .largura = 3, .coluna = u"CodOperacao"_s},
            {.elemento = u"numeroProcesso"_s, .largura = 15,
             .valor = [](const LinhaOrigem &l) { return comZeros(l, u"Numprocesso", 15); }},
        },
        .consulta = [](const ParametrosGeracao &p) { return Consulta{sqlPagamentos(p), true}; },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{sqlPagamentos(p), sqlAnulacaoVariasOrdens(p), instrucaoChavesEmpenho()}; },
    };
    return definicao;
}

} // namespace vedev
