/*
 * Holds the SQL text of the run's own statements: the entity list, the exercise year,
 * pre-generation checks C1 to C10, the revenue and expense cross-checks, the ACERTA_ERRO
 * corrections and the journal lock. Statements that depend on the entity, the month or the dates
 * splice the caller's text into the SQL. The journal-lock statements take their values as ?
 * parameters instead. todas gathers, under readable labels, every statement that one set of
 * parameters would send.
 */
#include "generator/core/InstrucoesExecucao.h"

using namespace Qt::StringLiterals;

namespace vedev::instrucoes {

QString listaEntidades() { return u"SELECT * FROM TABEMPRESA ORDER BY  NOME ASC"_s; }
QString titulo() { return u"SELECT EMPRESA, MEXER FROM CADCLI "_s; }
// valida reads MEXER from the first row as the year.
QString exercicio() { return u"SELECT MEXER FROM CADCLI"_s; }

// One row whose column tot holds the count.
QString c1ContaNova() { return u"select count(*) as tot from conpla_tce where balco = '11214710000000000'"_s; }
// LIKE with no wildcard matches this exact code only; the same holds in the next statement.
QString c1ContaAnalitica() { return u"SELECT P.TIPO FROM CONPLA_TCE P WHERE P.BALCO LIKE '43391090000000000'"_s; }
QString c2LarguraNiveis() { return u"SELECT BALCO, N1 FROM CONPLA_TCE WHERE BALCO LIKE '11111021000000000'"_s; }

QString c2CorrigeNiveis()
{
    // With no WHERE, every row's ten level columns N1 to N10 are cut to their first 17 characters.
    return u"UPDATE CONPLA_TCE SET N1 = SUBSTRING(N1 FROM 1 FOR 17), N2 = SUBSTRING(N2 FROM 1 FOR 17), N3 = SUBSTRING(N3 FROM 1 FOR 17), N4 = SUBSTRING(N4 FROM 1 FOR 17), N5 = SUBSTRING(N5 FROM 1 FOR 17), N6 = SUBSTRING(N6 FROM 1 FOR 17), N7 = SUBSTRING(N7 FROM 1 FOR 17), N8 = SUBSTRING(N8 FROM 1 FOR 17), N9 = SUBSTRING(N9 FROM 1 FOR 17), N10 = SUBSTRING(N10 FROM 1 FOR 17)"_s;
}

QString c3OrgaoUnidade(const QString &entidade)
{
    // CODLO_TCE is split into characters 1–2 as ORGAO and 3–6 as UNIDADE. The LEFT JOIN keeps an
    // entity with no TABUNIDADE row, with DESCRICAO null. The entity text goes in unquoted.
    return u"SELECT TABEMPRESA.EMPRESA, SUBSTRING(TABEMPRESA.CODLO_TCE FROM 1 FOR 2) AS ORGAO, SUBSTRING(TABEMPRESA.CODLO_TCE FROM 3 FOR 4) AS UNIDADE,  TABEMPRESA.CODLO_TCE, TABUNIDADE.NOME AS DESCRICAO FROM TABEMPRESA LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = TABEMPRESA.CODLO_TCE WHERE TABEMPRESA.EMPRESA = "_s
        + entidade;
}

QString c5PagamentosSemRateio(const QString &mes2, const QString &ano)
{
    // Payments marked COMP='S' with no apportionment row, since ID is null after the LEFT JOIN, up
    // to month mes2 of year ano.
    return u"SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG=ORDPAG.ORDPG WHERE ID IS NULL AND ORDPAG.COMP='S' AND EXTRACT(MONTH FROM ORDPAG.DTPAG) <= '"_s
        + mes2 + u"' "_s + u"AND EXTRACT(YEAR FROM ORDPAG.DTPAG)='"_s + ano + u"'"_s;
}

QString c6Vinculos(const QString &entidade)
{
    // Rows of the entity in the exercise year whose TCE link differs from that of their budget
    // line. Rows with TPEM 'RD' and rows whose PKEMPA points to an 'RD' row are left out. Only
    // non-extra lines that have a dotation, or a DESALD row when the dotation is 0, count. Rows
    // are grouped by the eight listed columns and VADEM is summed.
    return u"SELECT      Z.NEMPG,      Z.VINGRUPO AS \"GRUPO_EMP\",      Z.VINCODIGO AS \"CODIGO_EMP\",      V.VINCULO_TCE AS \"VIN_TCE_EMPENHO\",      Y.FICHA,      Y.VINGRUPO AS \"GRUPO_FICHA\",      Y.VINCODIGO AS \"CODIGO_FICHA\",      W.VINCULO_TCE AS \"VINCULO_FICHA\",      SUM(Z.VADEM) AS \"VALOR\"    FROM      DESPES Z      INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA      INNER JOIN VINCODIGO V ON V.VINGRUPO = Z.VINGRUPO AND V.VINCODIGO = Z.VINCODIGO      INNER JOIN VINCODIGO W ON W.VINGRUPO = Y.VINGRUPO AND W.VINCODIGO = Y.VINCODIGO    WHERE          (Y.EMPRESA = "_s
        + entidade + u") "_s
        + u"     AND (EXTRACT(YEAR FROM Z.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)) "_s
        + u"     AND (Z.TPEM NOT IN ('RD')) "_s
        + u"     AND (NOT EXISTS(SELECT Y.PKEMP FROM DESPES Y WHERE Y.PKEMP = Z.PKEMPA AND Y.TPEM = 'RD')) "_s
        + u"     AND (V.VINCULO_TCE <> W.VINCULO_TCE) "_s
        + u"     AND (Y.EXTRA = 'N') "_s
        + u"     AND (Y.DOTAC > 0 OR (Y.DOTAC = 0 AND EXISTS (SELECT K.FICHA FROM DESALD K WHERE K.FICHA = Y.FICHA))) "_s
        + u"GROUP BY 1,2,3,4,5,6,7,8 "_s
        + u"ORDER BY 1"_s;
}

QString c7Balancete(const QString &entidade, const QString &mes2)
{
    // A count of the entity's rows in the monthly table for month mes2; 0 means there are none.
    return u"SELECT COUNT(*) AS MES FROM CONPLA_TCE_MES A WHERE A.UG = "_s + entidade + u" AND A.MES = "_s + mes2;
}

QString c8Finalizacao() { return u"SELECT COUNT(*) AS TOT FROM CONDIA_TCE WHERE CONDIA_TCE.IE IN (33,34)"_s; }
// Every entity that has a DESDIS line, each listed once.
QString c9Entidades() { return u"select distinct empresa from desdis"_s; }

QString c9FinalizacaoDaEntidade(const QString &empresa)
{
    return u"SELECT COUNT(*) AS TOT FROM CONDIA_TCE WHERE CONDIA_TCE.IE IN (33,34) AND CONDIA_TCE.UG = "_s + empresa;
}

QString c10ReceitasNivel11()
{
    // Level-11 revenue headings, leaving out codes that start with 9999, ordered by code.
    return u"SELECT R.CODRE, R.NOMRE, R.NIVEL\r\nFROM RECTAB R\r\nWHERE R.NIVEL = 11 AND\r\n      NOT R.CODRE LIKE '9999%'\r\norder by R.CODRE"_s;
}

QString confereReceitasContas(const QString &ini, const QString &fim, const QString &entidade)
{
    // Sum of VAREC over the period for the entity's non-extra lines, cast to two decimals. The
    // dates and the entity go in as quoted text; todas passes dtiniSql and dtfimSql.
    return u"SELECT CAST(SUM(VAREC) AS NUMERIC(14,2)) TOTAL FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA WHERE RECEIT.DTLAN>='"_s
        + ini + u"' AND RECEIT.DTLAN<='"_s + fim + u"' AND EXTRA='N' AND RECDIS.EMPRESA = '"_s + entidade + u"'"_s;
}

QString confereReceitasDiario(const QString &ini, const QString &fim, const QString &entidade)
{
    // Credits minus debits of accounts starting 6212 or 6213 in the period, leaving out IE 32, 33
    // and 34, cast to two decimals.
    return u"SELECT CAST(SUM(CREDI)-SUM(DEBIT) AS NUMERIC(14,2)) TOTAL FROM CONDIA_TCE WHERE DATAE>='"_s + ini
        + u"' AND DATAE<='"_s + fim
        + u"' AND ((BALCO LIKE '6212%') OR (BALCO LIKE '6213%'))AND IE NOT IN ('32','33','34') AND UG = '"_s + entidade
        + u"'"_s;
}

QString confereDespesasContas(const QString &ini, const QString &fim, const QString &entidade)
{
    // Sum of positive VADEM of TPEM OR, GL, ES and AD for the entity's non-extra lines; unlike the
    // revenue totals there is no cast.
    return u"SELECT SUM(DESPES.VADEM)TOTAL FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE DESPES.DATAE>='"_s
        + ini + u"' AND DESPES.DATAE<='"_s + fim + u"' AND EXTRA='N' "_s
        + u" AND TPEM IN ('OR','GL','ES','AD')  AND VADEM>0 AND DESDIS.EMPRESA = '"_s + entidade + u"'"_s;
}

QString confereDespesasDiario(const QString &ini, const QString &fim, const QString &entidade)
{
    // Debits minus credits of accounts starting 52292, with the same IE exclusion as the revenue
    // journal total.
    return u"SELECT SUM(DEBIT)-SUM(CREDI) TOTAL FROM CONDIA_TCE WHERE DATAE>='"_s + ini + u"' AND DATAE<='"_s + fim
        + u"' AND BALCO LIKE '52292%' AND IE NOT IN ('32','33','34') AND UG = '"_s + entidade + u"'"_s;
}

QString acertaPlano()
{
    // Replaces the 18-character code with the 17-character one in the chart; the next two
    // statements make the same replacement in their own tables.
    return u"UPDATE CONPLA_TCE SET BALCO = '11111021000000000' where BALCO = '111110210000000000'"_s;
}

// Compares the court code it corrects: BALCO holds the suite's own 6-character
// code and could never match the 18-digit one.
QString acertaContasBancarias()
{
    return u"UPDATE DESCON SET BALCO_TCE = '11111021000000000' where BALCO_TCE = '111110210000000000'"_s;
}

QString acertaDiario()
{
    return u"UPDATE CONDIA_TCE SET BALCO = '11111021000000000' where BALCO = '111110210000000000'"_s;
}

// WITH LOCK holds the entity's row until the reading transaction ends, so another workstation
// waits for it or fails.
QString leTravaDiario() { return u"SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ? WITH LOCK"_s; }
QString liberaTravaDiario() { return u"UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = ?"_s; }
QString restauraTravaDiario() { return u"UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?"_s; }

QString avancaTravaDiario()
{
    // The date only moves forward: the row changes only when the stored value is null or earlier
    // than the third parameter, so the parameters are the new value, the entity and the new value
    // again.
    return u"UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ? AND (TRAVADIARIO IS NULL OR TRAVADIARIO < ?)"_s;
}

// The list depends on the reference: the period, seventh and eighth references each add their own
// checks to the statements every run sends.
QList<Rotulada> todas(const ParametrosGeracao &p)
{
    const QString e = p.Entidade();
    // The date forms for SQL are the ones the cross-checks receive.
    const QString ini = p.dtiniSql(), fim = p.dtfimSql();
    const Referencia r = p.referencia;
    QList<Rotulada> lista = {
        {u"lista de entidades"_s, listaEntidades()},
        {u"título"_s, titulo()},
        {u"exercício"_s, exercicio()},
        {u"C1 conta nova"_s, c1ContaNova()},
        {u"C1 conta analítica"_s, c1ContaAnalitica()},
        {u"C2 largura dos níveis"_s, c2LarguraNiveis()},
        {u"C2 corrige níveis"_s, c2CorrigeNiveis()},
        {u"C3 unidade padrão"_s, c3OrgaoUnidade(e)},
        {u"C6 vínculos"_s, c6Vinculos(e)},
        {u"C10 receitas de nível 11"_s, c10ReceitasNivel11()},
        {u"ACERTA_ERRO plano"_s, acertaPlano()},
        {u"ACERTA_ERRO contas bancárias"_s, acertaContasBancarias()},
        {u"ACERTA_ERRO diário"_s, acertaDiario()},
        {u"trava do diário (leitura com bloqueio)"_s, leTravaDiario()},
        {u"trava do diário (liberação)"_s, liberaTravaDiario()},
        {u"trava do diário (restauração)"_s, restauraTravaDiario()},
        {u"trava do diário (avanço)"_s, avancaTravaDiario()},
    };
    // The checks of the journal run for the period references only.
    if (!r.ehOrcamento()) {
        lista += {
            {u"C5 pagamentos sem rateio"_s, c5PagamentosSemRateio(p.Mes2(), p.Ano())},
            {u"C7 balancete do mês"_s, c7Balancete(e, p.Mes2())},
            {u"ConfereReceitas contas"_s, confereReceitasContas(ini, fim, e)},
            {u"ConfereReceitas diário"_s, confereReceitasDiario(ini, fim, e)},
            {u"ConfereDespesas contas"_s, confereDespesasContas(ini, fim, e)},
            {u"ConfereDespesas diário"_s, confereDespesasDiario(ini, fim, e)},
        };
    }
    // C8 is listed for the seventh reference only.
    if (r.ehSetima())
        lista.append({u"C8 finalização"_s, c8Finalizacao()});
    // The C9 statements appear only for the eighth reference, with the per-entity one built for
    // the chosen entity's code.
    if (r.ehOitava()) {
        lista.append({u"C9 entidades"_s, c9Entidades()});
        lista.append({u"C9 finalização da entidade"_s, c9FinalizacaoDaEntidade(e)});
    }
    return lista;
}

} // namespace vedev::instrucoes
