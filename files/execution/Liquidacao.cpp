/*
 * Defines Liquidacao.xml. The field list maps each XML element either to a column or to a function
 * of the source row, and the query is the union built by sqlLiquidacoes. gera hands generation to
 * geraComDescartes with one Descarte, whose statement lists the settlements that the main
 * statement drops. Both statements are built from the same parameters, so their month and
 * bimester-date filters agree. The definition is a function-local static, built on first use and
 * returned by reference.
 */
#include "files/execution/Liquidacao.h"

#include "files/execution/CamposExecucao.h"
#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Columns, FROM and joins, the same in both selects.
const QString kColunas =
    uR"(SELECT C.EMPRESA, D.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, B.NEMPG AS )"
    uR"(NUMEROEMPENHO,CASE WHEN B.REFORCO = 'S' THEN COALESCE(EXTRACT(YEAR FROM F.DATAE), EXTRACT(YEAR FROM )"
    uR"(B.DATAE)) WHEN B.VADEM < 0 THEN COALESCE(EXTRACT(YEAR FROM F.DATAE), EXTRACT(YEAR FROM B.DATAE)) ELSE )"
    uR"( EXTRACT(YEAR FROM B.DATAE) END AS ANOEMPENHO, CASE WHEN B.REFORCO = 'S' THEN COALESCE(EXTRACT(MONTH )"
    uR"(FROM F.DATAE), EXTRACT(MONTH FROM B.DATAE)) WHEN B.VADEM < 0 THEN COALESCE(EXTRACT(MONTH FROM F.DATAE), )"
    uR"(EXTRACT(MONTH FROM B.DATAE)) ELSE  EXTRACT(MONTH FROM B.DATAE) END AS MESEMPENHO, A.NUMSUB AS NUMLIQUIDACAO, )"
    uR"(A.DATAE AS DATA, CASE WHEN A.VADEM < 0 THEN A.VADEM * -1 ELSE A.VADEM END AS VALOR, CASE WHEN A.VADEM )"
    uR"(< 0 THEN '-' ELSE '+' END AS SINAL, CAST(SUBSTRING(A.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS HISTORICO, )"
    uR"('000' AS CODOPERACAO,  b.nempg AS NUMPROCESSO, E.INSMF AS CODCREDOR, E.CODTIP, EXTRACT(MONTH FROM A.DATAE) )"
    uR"(AS MESREFERENCIA, EXTRACT(YEAR FROM A.DATAE) AS ANOREFERENCIA FROM VIEWLIQ A INNER JOIN DESPES B ON )"
    uR"(B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA )"
    uR"(INNER JOIN DESFOR E ON E.CODIF = B.CODIF LEFT JOIN DESPES F ON F.PKEMP = B.PKEMPA )"_s;

// The IN list is left open after its first quote. The caller must append the first month, "', '",
// the second month and "'))" to close it.
const QString kDoAno =
    uR"(WHERE     (C.EXTRA = 'N') AND (A.VADEM <> 0) AND (EXTRACT(MONTH FROM A.DATAE) IN (')"_s;

// The year's own settlements of the two months, then those on carried-over
// lines: within the bimester, or up to its last day in the first one.
QString sqlLiquidacoes(const ParametrosGeracao &p)
{
    // Mes1 is compared as the two-character text "01". Any other value, including one written as
    // "1", takes the branch with both a lower and an upper date bound.
    const QString datas = p.Mes1() == u"01"_s
        ? QString(u" AND (A.DATAE <= '"_s + p.dtfimSql() + u"')"_s)
        : QString(u" AND (A.DATAE >='"_s + p.dtiniSql() + u"' AND A.DATAE <= '"_s + p.dtfimSql() + u"')"_s);
    // Both halves select the same kColunas list, as UNION ALL requires. UNION ALL keeps duplicate
    // rows, but C.EXTRA = 'N' in the first half and 'S' in the second keep the halves from sharing
    // a row.
    return kColunas + kDoAno + p.Mes1() + u"', '"_s + p.Mes2() + u"')) "_s
           + u"AND (EXTRACT(YEAR FROM A.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)) "_s + u"UNION ALL "_s + kColunas
           + u"WHERE "_s + u"    (C.EXTRA = 'S') AND (C.FICHA BETWEEN 8000 AND 9000) "_s + u"AND (A.VADEM <> 0) "_s + datas;
}

// Settlements the statement drops because their commitment has no creditor
// (inner join on DESFOR).
QString sqlSemCredor(const ParametrosGeracao &p)
{
    // Uses the same date branch as sqlLiquidacoes, so the reported rows cover the same period and
    // the same 8000–9000 fichas as the main statement.
    const QString restos = p.Mes1() == u"01"_s
        ? QString(u"A.DATAE <= '"_s + p.dtfimSql() + u"'"_s)
        : QString(u"A.DATAE >= '"_s + p.dtiniSql() + u"' AND A.DATAE <= '"_s + p.dtfimSql() + u"'"_s);
    // The conditions repeat the main statement's filters inside one OR, with NOT EXISTS on DESFOR
    // in place of its inner join. Ordering by date, commitment and settlement number sets the
    // order in which the messages appear.
    return u"SELECT C.EMPRESA, B.NEMPG, A.NUMSUB, A.DATAE, A.VADEM, B.CODIF FROM VIEWLIQ A "
           "INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
           "WHERE NOT EXISTS (SELECT E.CODIF FROM DESFOR E WHERE E.CODIF = B.CODIF) AND A.VADEM <> 0 "
           "AND ((C.EXTRA = 'N' AND EXTRACT(MONTH FROM A.DATAE) IN ('"_s
           + p.Mes1() + u"', '"_s + p.Mes2()
           + u"') AND EXTRACT(YEAR FROM A.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)) "
             "OR (C.EXTRA = 'S' AND C.FICHA BETWEEN 8000 AND 9000 AND "_s
           + restos + u")) ORDER BY A.DATAE, B.NEMPG, A.NUMSUB"_s;
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    // Each Descarte carries the statement that lists the rows, a function that builds a text from
    // one of those rows, and two further texts. Here the texts are an instruction to fix the
    // commitment's creditor and a description of the group.
    const Descarte semCredor{
        sqlSemCredor(execucao.parametros()),
        [](const db::RecordSet &r) -> QString {
            // Reads NUMSUB, NEMPG, DATAE, VADEM and CODIF by name, which are the columns
            // sqlSemCredor selects. Renaming one there without changing it here breaks the
            // message.
            return u"Liquidação "_s + r.text(u"NUMSUB") + u" do empenho nº "_s + r.text(u"NEMPG") + u" de "_s
                   + r.text(u"DATAE") + u" (valor "_s + r.text(u"VADEM")
                   + u") sem credor cadastrado no empenho (código "_s + r.text(u"CODIF")
                   + u"): a liquidação ficou fora do arquivo"_s;
        },
        u"Altere o empenho e informe um credor que exista no cadastro de credores!!!"_s,
        u"as liquidações de empenhos sem credor cadastrado"_s,
    };
    geraComDescartes(execucao, definicao, {semCredor});
}

} // namespace

// numeroEmpenho is built with FormaChave::AnoMesDoPai from ANOEMPENHO and MESEMPENHO. The query
// takes that year and month from the parent commitment F when the row is a reinforcement or has a
// negative VADEM, falling back to B's date when F is absent, and from B otherwise.
const DefinicaoArquivo &arquivoLiquidacao()
{
    // numeroProcesso pads NUMPROCESSO with comZeros to 15, the element's width. instrucoes lists
    // the main statement, the creditor check and instrucaoChavesEmpenho(), all built from the same
    // parameters.
    static const DefinicaoArquivo definicao{
        .conjunto = u"Liquidacao"_s,
        .arquivo = u"Liquidacao.xml"_s,
        .campos = {
            {.elemento = u"numeroEmpenho"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveEmpenhoListada(l, u"ANOEMPENHO", u"MESEMPENHO", u"NUMEROEMPENHO", FormaChave::AnoMesDoPai); }},
            {.elemento = u"numeroLiquidacao"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveAnoNumero(l, u"ANOREFERENCIA", u"NUMLIQUIDACAO"); }},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DATA"_s},
            {.elemento = u"valor"_s, .largura = 20, .formato = Formato::Valor, .tamanho = 2, .coluna = u"VALOR"_s},
            {.elemento = u"sinal"_s, .largura = 1, .coluna = u"SINAL"_s},
            {.elemento = u"historico"_s, .largura = 255, .coluna = u"HISTORICO"_s},
            {.elemento = u"codigoOperacao"_s, .largura = 3, .coluna = u"CODOPERACAO"_s},
            {.elemento = u"numeroProcesso"_s, .largura = 15,
             .valor = [](const LinhaOrigem &l) { return comZeros(l, u"NUMPROCESSO", 15); }},
            {.elemento = u"idCredor"_s, .largura = 14, .formato = Formato::Literal, .valor = &documentoCredor},
            {.elemento = u"referenciaMes"_s, .largura = 7, .tamanho = 2, .coluna = u"MESREFERENCIA"_s},
            {.elemento = u"referenciaAno"_s, .largura = 7, .tamanho = 4, .coluna = u"ANOREFERENCIA"_s},
        },
        .consulta = [](const ParametrosGeracao &p) { return Consulta{sqlLiquidacoes(p), true}; },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{sqlLiquidacoes(p), sqlSemCredor(p), instrucaoChavesEmpenho()}; },
    };
    return definicao;
}

} // namespace vedev
