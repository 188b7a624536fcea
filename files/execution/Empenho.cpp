/*
 * Builds Empenho.xml from a UNION ALL of two parts. The first holds the movements of the year's
 * own budget lines (EXTRA 'N') in the bimester's two months. The second holds the movements of
 * carried-over commitments (EXTRA 'S', ANO_RESTO set), summed per group. For a reinforcement or a
 * negative movement, both parts take the commitment number, year and month from the parent
 * (self-join D). gera runs the shared loop plus one discard check for movements the DESFOR inner
 * join drops. Field functions build the process, contract and agreement numbers, the type and the
 * work number, and confereNumeros logs numbers that had to be changed.
 */
#include "files/execution/Empenho.h"

#include "files/execution/CamposExecucao.h"
#include "format/Formata.h"
#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The bidding modality, the same in both parts.
const QString kModalidade =
    uR"(CASE WHEN (A.LICIT IS NULL or SUBSTRING(A.LICIT FROM 1 FOR 1) = '') THEN '01' WHEN A.LICIT LIKE '%DISPENSA%' )"
    uR"(THEN '01' WHEN A.LICIT LIKE '%INEX%' THEN '02' WHEN A.LICIT LIKE '%CONVITE%' AND (G.registropreco = )"
    uR"('N' or G.REGISTROPRECO IS NULL) THEN '03' WHEN A.LICIT LIKE '%TOMADA%' AND (G.registropreco = 'N' or )"
    uR"(G.REGISTROPRECO IS NULL) THEN '04' WHEN A.LICIT LIKE '%CONCORR%' AND (G.registropreco = 'N' or G.REGISTROPRECO )"
    uR"(IS NULL) THEN '05' WHEN A.LICIT LIKE '%PREGÃO PRESENCIAL%' AND (G.registropreco = 'N' or G.REGISTROPRECO )"
    uR"(IS NULL) THEN '07' WHEN A.LICIT LIKE '%PREGÃO ELETRÔNICO%' AND (G.registropreco = 'N' or G.REGISTROPRECO )"
    uR"(IS NULL) THEN '08' WHEN A.LICIT LIKE '%PREGÃO PRESENCIAL%' AND G.registropreco = 'S' THEN '09' WHEN )"
    uR"(A.LICIT LIKE '%PREGÃO ELETRÔNICO%' AND G.registropreco = 'S' THEN '10' WHEN G.registropreco = 'S' THEN )"
    uR"('06' ELSE '99' END AS MODALLICITA, )"_s;

// The year's own movements: columns up to the bidding modality, then the rest up to the months.
const QString kOrcamentoColunas =
    uR"(SELECT B.EMPRESA, C.CGC AS CODUNDGESTORA,(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, CASE WHEN A.REFORCO )"
    uR"(= 'S' THEN COALESCE(D.NEMPG, A.NEMPG) WHEN A.VADEM < 0 THEN COALESCE(D.NEMPG, A.NEMPG) ELSE A.NEMPG )"
    uR"(END AS NUMEROEMPENHO, CASE WHEN A.REFORCO = 'S' THEN COALESCE(EXTRACT(YEAR FROM D.DATAE), EXTRACT(YEAR )"
    uR"(FROM A.DATAE)) WHEN A.VADEM < 0 THEN COALESCE(EXTRACT(YEAR FROM D.DATAE), EXTRACT(YEAR FROM A.DATAE)) )"
    uR"(ELSE  EXTRACT(YEAR FROM A.DATAE) END AS ANOEMPENHO, CASE WHEN A.REFORCO = 'S' THEN COALESCE(EXTRACT(MONTH )"
    uR"(FROM D.DATAE), EXTRACT(MONTH FROM A.DATAE)) WHEN A.VADEM < 0 THEN COALESCE(EXTRACT(MONTH FROM D.DATAE), )"
    uR"(EXTRACT(MONTH FROM A.DATAE)) ELSE  EXTRACT(MONTH FROM A.DATAE) END AS MESEMPENHO, CAST(A.DATAE AS DATE) )"
    uR"(AS DATA, CASE WHEN A.vadem < 0 THEN A.VADEM * -1 ELSE A.VADEM END AS VALOR, CASE WHEN A.VADEM < 0 THEN )"
    uR"('-' ELSE '+' END AS SINAL, B.EMPRESA AS CODORGAO, COALESCE(SUBSTRING(A.CODLO_ANT FROM 3 FOR 4), B.ORGAO||B.UNIDADE) )"
    uR"(AS CODUNDORCAMENTARIA,COALESCE(SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2), B.FUNCAO) AS CODFUNCAO, COALESCE(SUBSTRING(A.CFPRO_ANT )"
    uR"(FROM 4 FOR 3), B.SUBFUNCAO) AS CODSUBFUNCAO, COALESCE(SUBSTRING(A.CFPRO_ANT FROM 8 FOR 4), B.PROGRAMA) )"
    uR"(AS CODPROGRAMA, COALESCE(SUBSTRING(A.CFPRO_ANT FROM 13 FOR 4), B.PROJATIV) AS CODPROJATIVIDADE, REPLACE(A.CATEC,'.','') )"
    uR"(AS CODRUBRICA, COALESCE(E.vinculo_tce,'001000000') as codrecvinculado, F.INSMF AS CODCREDOR, F.CODTIP, )"
    uR"(CAST(SUBSTRING(A.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS HISTORICO, )"_s;

// TIPO depends on the movement's sign and on its own or its parent's TPEM; when no branch matches
// it is NULL, which tipo() later writes as "1". RD movements, and movements whose parent is RD,
// are left out. The string ends inside an open IN (' for sqlEmpenhos to complete.
const QString kOrcamentoFim =
    uR"('000' AS CARACPECULIAR,  a.nempg AS NUMPROCESSO, a.datae AS anoprocesso, COALESCE(A.CONTRATO, '0') AS )"
    uR"(NUMCONTRATO, H.DTASSI AS DATACONTRATO, COALESCE(I.NUMCONV, '0') AS NUMCONVENIO, J.NUMERO AS NUMOBRA, )"
    uR"(CASE WHEN B.BALCO LIKE '3211%' AND A.TPEM_RESTO = 'GL' THEN '1' WHEN A.VADEM > 0 AND A.TPEM = 'GL' THEN )"
    uR"(1 WHEN A.VADEM < 0 AND D.TPEM = 'GL' THEN 1 WHEN B.BALCO LIKE '3211%' AND A.TPEM_RESTO = 'ES' THEN '2' )"
    uR"(WHEN A.VADEM > 0 AND A.TPEM = 'ES' THEN 2 WHEN A.VADEM < 0 AND D.TPEM = 'ES' THEN 2 WHEN B.BALCO LIKE )"
    uR"('3211%' AND A.TPEM_RESTO = 'OR' THEN '3' WHEN A.VADEM > 0 AND A.TPEM = 'OR' THEN 3 WHEN A.VADEM < 0 )"
    uR"(AND D.TPEM = 'OR' THEN 3 WHEN A.VADEM > 0 AND A.TPEM = 'AD' THEN 3 WHEN A.VADEM < 0 AND A.TPEM = 'DA' )"
    uR"(THEN 3 END AS TIPO, COALESCE(H.DTASSI, A.DT_INSERIR) AS ANOCONTRATO, COALESCE(I.DATA, A.DATAE) AS ANOCONVENIO )"
    uR"(FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA )"
    uR"(LEFT JOIN DESPES D ON D.PKEMP = A.PKEMPA LEFT JOIN VINCODIGO E ON E.VINGRUPO = A.VINGRUPO AND E.VINCODIGO )"
    uR"(= A.VINCODIGO INNER JOIN DESFOR F ON F.CODIF = A.CODIF LEFT JOIN CADLIC G ON G.numlic = A.numlic LEFT )"
    uR"(JOIN CONTRATOS H ON H.CODIGO = A.CONTRATO LEFT JOIN CADCONV I ON I.CONVENIO = A.CONVENIO LEFT JOIN CADOBRA )"
    uR"(J ON J.SEQUENCIAL = A.CODOBRA WHERE (B.EXTRA = 'N') AND A.TPEM NOT IN ('RD')  AND (A.VADEM<0 OR A.VADEM>0) )"
    uR"( AND NOT EXISTS (SELECT Z.PKEMP FROM DESPES Z WHERE Z.PKEMP = A.PKEMPA AND Z.TPEM = 'RD')  AND ((EXTRACT(MONTH )"
    uR"(FROM A.DATAE) IN (')"_s;

// Movements of carried-over commitments.
const QString kRestosColunas =
    uR"( UNION ALL SELECT B.EMPRESA, C.CGC AS CODUNDGESTORA,(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, )"
    uR"(CASE WHEN A.REFORCO = 'S' THEN COALESCE(D.NEMPG, A.NEMPG) WHEN A.VADEM < 0 THEN COALESCE(D.NEMPG, A.NEMPG) )"
    uR"(ELSE A.NEMPG END AS NUMEROEMPENHO, CASE WHEN A.REFORCO = 'S' THEN COALESCE(EXTRACT(YEAR FROM D.DATAE), )"
    uR"(EXTRACT(YEAR FROM A.DATAE)) WHEN A.VADEM < 0 THEN COALESCE(EXTRACT(YEAR FROM D.DATAE), EXTRACT(YEAR )"
    uR"(FROM A.DATAE)) ELSE  EXTRACT(YEAR FROM A.DATAE) END AS ANOEMPENHO, CASE WHEN A.REFORCO = 'S' THEN COALESCE(EXTRACT(MONTH )"
    uR"(FROM D.DATAE), EXTRACT(MONTH FROM A.DATAE)) WHEN A.VADEM < 0 THEN COALESCE(EXTRACT(MONTH FROM D.DATAE), )"
    uR"(EXTRACT(MONTH FROM A.DATAE)) ELSE  EXTRACT(MONTH FROM A.DATAE) END AS MESEMPENHO, CAST(A.DATAE AS DATE) )"
    uR"(AS DATA, SUM(CASE WHEN A.vadem < 0 THEN A.VADEM * -1 ELSE A.VADEM END) AS VALOR, CASE WHEN A.VADEM < )"
    uR"(0 THEN '-' ELSE '+' END AS SINAL, B.EMPRESA AS CODORGAO, COALESCE(SUBSTRING(A.CODLO_ANT FROM 3 FOR 4), )"
    uR"(B.ORGAO||B.UNIDADE) AS CODUNDORCAMENTARIA,COALESCE(SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2), B.FUNCAO) AS )"
    uR"(CODFUNCAO, COALESCE(SUBSTRING(A.CFPRO_ANT FROM 4 FOR 3), B.SUBFUNCAO) AS CODSUBFUNCAO, COALESCE(SUBSTRING(A.CFPRO_ANT )"
    uR"(FROM 8 FOR 4), B.PROGRAMA) AS CODPROGRAMA, COALESCE(SUBSTRING(A.CFPRO_ANT FROM 13 FOR 4), B.PROJATIV) )"
    uR"(AS CODPROJATIVIDADE, REPLACE(A.CATEC_ANT,'.','') AS CODRUBRICA, COALESCE(E.vinculo_tce,'001000000') )"
    uR"(as codrecvinculado, F.INSMF AS CODCREDOR, F.CODTIP, CAST(SUBSTRING(A.PRODU FROM 1 FOR 255) AS VARCHAR(255)) )"
    uR"(AS HISTORICO, )"_s;

// TIPO is fixed at '2'. The WHERE stays open for sqlEmpenhos to add the month, sign and year
// conditions.
const QString kRestosFim =
    uR"('000' AS CARACPECULIAR,  a.nempg AS NUMPROCESSO, a.datae AS anoprocesso, coalesce(A.CONTRATO, '0') AS )"
    uR"(NUMCONTRATO, H.DTASSI AS DATACONTRATO, COALESCE(I.NUMCONV, '0') AS NUMCONVENIO, J.NUMERO AS NUMOBRA, )"
    uR"( '2' AS TIPO, COALESCE(H.DTASSI, A.DT_INSERIR) AS ANOCONTRATO, COALESCE(I.DATA, A.DATAE) AS ANOCONVENIO )"
    uR"(FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA )"
    uR"(LEFT JOIN DESPES D ON D.PKEMP = A.PKEMPA LEFT JOIN VINCODIGO E ON E.VINGRUPO = A.VINGRUPO AND E.VINCODIGO )"
    uR"(= A.VINCODIGO INNER JOIN DESFOR F ON F.CODIF = A.CODIF LEFT JOIN CADLIC G ON G.numlic = A.numlic LEFT )"
    uR"(JOIN CONTRATOS H ON H.CODIGO = A.CONTRATO LEFT JOIN CADCONV I ON I.CONVENIO = A.CONVENIO LEFT JOIN CADOBRA )"
    uR"(J ON J.SEQUENCIAL = A.CODOBRA WHERE (B.EXTRA = 'S') AND A.TPEM NOT IN ('RD') )"_s;

const QString kSemRd = u" AND NOT EXISTS (SELECT Z.PKEMP FROM DESPES Z WHERE Z.PKEMP = A.PKEMPA AND Z.TPEM = 'RD') "_s;
// Opens a parenthesis that sqlEmpenhos closes with the ") " it appends right after.
const QString kAteOAno = u" AND (EXTRACT(YEAR FROM A.DATAE) <= (SELECT CADCLI.MEXER FROM CADCLI) "_s;

// Both parts must keep the same 31 columns in the same order, or the UNION ALL fails.
QString sqlEmpenhos(const ParametrosGeracao &p)
{
    QString sql = kOrcamentoColunas + kModalidade + kOrcamentoFim + p.Mes1() + u"','"_s + p.Mes2() + u"') "_s
                  + u" AND EXTRACT(YEAR FROM A.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)) "_s + u") "_s;
    sql += kRestosColunas + kModalidade + kRestosFim;
    // The first bimester takes every movement of the carried-over
    // commitments; the others only their annulments of the two months.
    if (p.Mes1() == u"01"_s) {
        // The GROUP BY positions refer to the select list, listing every column but 8, the VALOR
        // sum. Adding or moving a column in kRestosColunas, kModalidade or kRestosFim shifts these
        // numbers.
        sql += u" AND (A.VADEM<>0) "_s + u" AND (A.ANO_RESTO IS NOT NULL) "_s + kSemRd + kAteOAno + u") "_s
               + u" GROUP BY 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,21, 22, 23, 24, 25, 26, 27, 28, 29, 30,31"_s;
    } else {
        // Later bimesters take only negative movements (annulments) dated in the two months.
        sql += u" AND A.VADEM<0 "_s + u" AND (A.ANO_RESTO IS NOT NULL) "_s + kSemRd + u" AND EXTRACT(MONTH FROM A.DATAE) IN ('"_s
               + p.Mes1() + u"','"_s + p.Mes2() + u"') "_s + kAteOAno + u") "_s
               + u" GROUP BY 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31"_s;
    }
    return sql;
}

// Commitment movements the statement drops for want of a creditor (inner join on DESFOR).
QString sqlSemCredor(const ParametrosGeracao &p)
{
    // Repeats the month, year and sign conditions of sqlEmpenhos for rows whose CODIF has no
    // DESFOR record.
    const QString meses = u"EXTRACT(MONTH FROM A.DATAE) IN ('"_s + p.Mes1() + u"','"_s + p.Mes2() + u"')"_s;
    // In the first bimester the carried-over part adds nothing, matching the statement's take of
    // every movement.
    const QString restos = p.Mes1() == u"01"_s ? QString() : QString(u" AND A.VADEM < 0 AND "_s + meses);
    return u"SELECT B.EMPRESA, A.NEMPG, A.DATAE, A.VADEM, A.CODIF FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
           "WHERE NOT EXISTS (SELECT F.CODIF FROM DESFOR F WHERE F.CODIF = A.CODIF) AND A.TPEM NOT IN ('RD') "
           "AND A.VADEM <> 0"_s + kSemRd
           + u"AND ((B.EXTRA = 'N' AND "_s + meses
           + u" AND EXTRACT(YEAR FROM A.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)) OR (B.EXTRA = 'S' "
             "AND A.ANO_RESTO IS NOT NULL AND EXTRACT(YEAR FROM A.DATAE) <= (SELECT CADCLI.MEXER FROM CADCLI)"_s
           + restos + u")) ORDER BY A.DATAE, A.NEMPG"_s;
}

// `sql` is left empty because it depends on the run's parameters; gera sets it on a copy.
const Descarte &semCredor()
{
    static const Descarte d{
        {},
        [](const db::RecordSet &r) -> QString {
            // The columns are shown as the database returns them.
            return u"Empenho nº "_s + r.text(u"NEMPG") + u" de "_s + r.text(u"DATAE") + u" (valor "_s
                   + r.text(u"VADEM") + u") sem credor cadastrado (código "_s + r.text(u"CODIF")
                   + u"): o movimento ficou fora do arquivo"_s;
        },
        u"Altere o empenho e informe um credor que exista no cadastro de credores!!!"_s,
        u"os movimentos de empenho sem credor cadastrado"_s,
    };
    return d;
}

// The year of a date column (characters 7 to 10 of dd/mm/yyyy).
QString anoDe(const LinhaOrigem &l, QStringView coluna)
{
    return l.texto(coluna).mid(6, 4);
}

// Process, contract and agreement numbers: the year of their date followed
// by the number without "/" written with eleven digits. A number with other
// characters than digits, or with more than eleven, is written as its digits
// give it (instead of stopping the run) and told in `problema`.
struct NumeroComAno {
    // The year followed by the digits, 15 characters when the digits fit in eleven.
    QString valor;
    // Empty when the number was written unchanged.
    QString problema;
};

// For example, "012/3" loses its slash to give "0123", the same size, so no problem. Leading zeros
// are stripped, keeping at least one digit, to give "123", which is padded to "00000000123" behind
// the year. A text longer than SoNumeros's result is flagged. Over eleven digits, rightJustified
// does not cut, so the value grows past 15 characters. When both problems occur, the second
// message replaces the first.
NumeroComAno numeroComAno(const LinhaOrigem &l, QStringView data, QStringView numero)
{
    const QString bruto = l.texto(numero);
    const QString semBarra = QString(bruto).remove(u'/');
    QString digitos = SoNumeros(semBarra);
    NumeroComAno r;
    if (digitos.size() != semBarra.size())
        r.problema = u"tem caracteres que não são algarismos"_s;
    while (digitos.size() > 1 && digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    if (digitos.size() > 11)
        r.problema = u"tem mais de 11 algarismos"_s;
    r.valor = anoDe(l, data) + digitos.rightJustified(11, u'0');
    return r;
}

// The process date is the movement's own date; contract and agreement fall back to DT_INSERIR and
// A.DATAE, and their numbers to '0', which gives the year followed by eleven zeros.
QString processo(const LinhaOrigem &l) { return numeroComAno(l, u"anoprocesso", u"NUMPROCESSO").valor; }
QString contrato(const LinhaOrigem &l) { return numeroComAno(l, u"ANOCONTRATO", u"NUMCONTRATO").valor; }
QString convenio(const LinhaOrigem &l) { return numeroComAno(l, u"ANOCONVENIO", u"NUMCONVENIO").valor; }

// Runs as the definition's confere step. It recomputes each of the three numbers and logs only
// those with a problem, showing the text FormataCampo gives, cut to 11 characters.
void confereNumeros(const LinhaOrigem &l)
{
    struct Numero {
        QStringView nome, data, coluna, correcao;
        int tamanho;
    };
    static const Numero numeros[] = {
        {u"processo", u"anoprocesso", u"NUMPROCESSO", u"Altere o número do empenho para um número só com algarismos!!!", 15},
        {u"contrato", u"ANOCONTRATO", u"NUMCONTRATO",
         u"Altere o contrato no cadastro de contratos e informe o número só com algarismos (e a barra do ano), até 11 algarismos!!!", 15},
        {u"convênio", u"ANOCONVENIO", u"NUMCONVENIO",
         u"Altere o convênio no cadastro de convênios e informe o número só com algarismos (e a barra do ano), até 11 algarismos!!!", 15},
    };
    for (const Numero &n : numeros) {
        const NumeroComAno r = numeroComAno(l, n.data, n.coluna);
        if (r.problema.isEmpty())
            continue;
        const QString enviado = FormataCampo(u"S", r.valor, n.tamanho).left(11);
        l.LOG(Gravidade::Indicativo,
              u"Número do "_s + n.nome + u" \""_s + l.texto(n.coluna) + u"\" do empenho "_s
                  + chaveEmpenho(l, u"ANOEMPENHO", u"MESEMPENHO", u"NUMEROEMPENHO") + u" "_s + r.problema
                  + u": o arquivo leva "_s + enviado,
              n.correcao.toString());
    }
}

// Any value other than 1, 2 or 3, including the NULL TIPO, is written as "1".
QString tipo(const LinhaOrigem &l)
{
    const QString t = l.texto(u"TIPO").trimmed();
    return t == u"1"_s || t == u"2"_s || t == u"3"_s ? t : u"1"_s;
}

// An empty NUMOBRA, when no CADOBRA row joined, stays empty instead of being formatted.
QString obra(const LinhaOrigem &l)
{
    const QString n = l.texto(u"NUMOBRA");
    return n.isEmpty() ? QString() : FormataCampo(u"I", n, 15);
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    // Copies the static check so the statement can be set for this run's bimester.
    Descarte d = semCredor();
    d.sql = sqlSemCredor(execucao.parametros());
    geraComDescartes(execucao, definicao, {d});
}

} // namespace

// Built once. contaContabil is a fixed account, idRubricaDespesa is CODRUBRICA followed by nine
// zeros, and contraPartida is always empty. dataContrato is left out when empty, and instrucoes
// give both statements for the schema check.
const DefinicaoArquivo &arquivoEmpenho()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"Empenhos"_s,
        .arquivo = u"Empenho.xml"_s,
        .campos = {
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"CODORGAO"_s},
            {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .coluna = u"CODUNDORCAMENTARIA"_s},
            {.elemento = u"idFuncao"_s, .largura = 2, .coluna = u"CODFUNCAO"_s},
            {.elemento = u"idSubFuncao"_s, .largura = 3, .coluna = u"CODSUBFUNCAO"_s},
            {.elemento = u"idPrograma"_s, .largura = 4, .coluna = u"CODPROGRAMA"_s},
            {.elemento = u"idProjetoAtividade"_s, .largura = 4, .coluna = u"CODPROJATIVIDADE"_s},
            {.elemento = u"contaContabil"_s, .largura = 20, .tamanho = 17,
             .valor = [](const LinhaOrigem &) { return u"62213010000000000"_s; }},
            {.elemento = u"idRubricaDespesa"_s, .largura = 17, .tamanho = 16,
             .valor = [](const LinhaOrigem &l) -> QString { return l.texto(u"CODRUBRICA") + u"000000000"_s; }},
            {.elemento = u"idRecursoVinculado"_s, .largura = 9, .coluna = u"codrecvinculado"_s},
            {.elemento = u"idCredor"_s, .largura = 14, .formato = Formato::Literal, .valor = &documentoCredor},
            {.elemento = u"numeroEmpenho"_s, .largura = 13,
             .valor = [](const LinhaOrigem &l) { return chaveEmpenho(l, u"ANOEMPENHO", u"MESEMPENHO", u"NUMEROEMPENHO"); }},
            {.elemento = u"data"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DATA"_s},
            {.elemento = u"valor"_s, .largura = 20, .formato = Formato::Valor, .tamanho = 2, .coluna = u"VALOR"_s},
            {.elemento = u"sinal"_s, .largura = 1, .coluna = u"SINAL"_s},
            {.elemento = u"historico"_s, .largura = 255, .coluna = u"HISTORICO"_s},
            {.elemento = u"contraPartida"_s, .largura = 9, .valor = [](const LinhaOrigem &) { return QString(); }},
            {.elemento = u"modalidadeLicitacao"_s, .largura = 2, .coluna = u"MODALLICITA"_s},
            {.elemento = u"numeroProcesso"_s, .largura = 11, .tamanho = 15, .valor = &processo},
            {.elemento = u"dataProcesso"_s, .largura = 10, .formato = Formato::Data, .coluna = u"anoprocesso"_s},
            {.elemento = u"numeroContrato"_s, .largura = 11, .formato = Formato::Inteiro, .tamanho = 15, .valor = &contrato},
            {.elemento = u"dataContrato"_s, .largura = 10, .formato = Formato::Data, .coluna = u"ANOCONTRATO"_s,
             .omiteVazio = true},
            {.elemento = u"numeroConvenio"_s, .largura = 11, .formato = Formato::Inteiro, .tamanho = 15, .valor = &convenio},
            {.elemento = u"dataConvenio"_s, .largura = 10, .formato = Formato::Data, .tamanho = 11, .coluna = u"ANOCONVENIO"_s},
            {.elemento = u"numeroObra"_s, .largura = 15, .formato = Formato::Literal, .valor = &obra},
            {.elemento = u"tipo"_s, .largura = 1, .formato = Formato::Inteiro, .valor = &tipo},
        },
        .consulta = [](const ParametrosGeracao &p) { return Consulta{sqlEmpenhos(p), true}; },
        .confere = &confereNumeros,
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{sqlEmpenhos(p), sqlSemCredor(p)}; },
    };
    return definicao;
}

} // namespace vedev
