/*
 * Builds the definition of the expense trial balance file: a fixed list of output fields, each
 * bound to a column of one SQL statement, and a query callback that builds that statement from the
 * generation parameters. sqlBalancete() groups the year's budget lines by classification and
 * resource code and fills every figure except the initial appropriation with a correlated
 * sub-select. For the closing references the period is the whole year; otherwise it is the
 * bimester's two months. The column aliases it produces are the names the fields' .coluna entries
 * give, so renaming one side means renaming the other.
 */
#include "files/accounting/BalanceteDespesa.h"

#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The lines whose figures make a group's sums. As written the sub-selects
// compared each classification column with "=" and took every line with the
// same classification: a carried-over line (EXTRA 'S') with the same
// classification added its carried-over commitments, settlements and
// payments to the year's figures, and a line with an empty classification
// column never met its own movements (NULL = NULL is not true). Only the
// year's own lines count, and an empty column matches an empty column.
const QString kMesmasFichas =
    u" y.extra = 'N' and y.empresa = a.empresa and y.poder is not distinct from a.poder"
    " and y.orgao is not distinct from a.orgao and y.unidade is not distinct from a.unidade"
    " and y.funcao is not distinct from a.funcao and y.subfuncao is not distinct from a.subfuncao"
    " and y.programa is not distinct from a.programa and y.projativ is not distinct from a.projativ"
    " and y.categoria is not distinct from a.categoria and y.grupo is not distinct from a.grupo"
    " and y.modalidade is not distinct from a.modalidade and y.elemento is not distinct from a.elemento"
    " and y.desdobro is not distinct from a.desdobro"_s;

// Ties a sub-select's resource code (v) to the group's (c). A missing code on either side counts
// as '001000000', the same default the outer select writes as codrecvinculado, so lines without a
// code group and match together. The trailing space lets a condition follow directly.
const QString kMesmoRecurso = u" and coalesce(v.vinculo_tce, '001000000') =  coalesce(c.vinculo_tce, '001000000') "_s;

// One budget-change column: its alias in the select, the extra conditions on the change row z and
// its line y, and whether the sum is multiplied by -1.
struct Credito {
    const char16_t *coluna;
    const char16_t *condicoes; // {P}: the period condition on z.dtlan
    bool negado;
};

// Each entry becomes one sub-select over desald, in this order, after atualizacaoMonetaria. Lines
// with dotac <> 0 feed the supplementary columns and lines with dotac = 0 the special ones. The
// two negated entries take only negative z.valor, so a change of -500.00 with ie 1 comes out as
// 500.00 in redDotOrcamentaria.
const Credito kCreditos[] = {
    {u"cSuplRedDotacao", u"and (y.credito is null or y.credito <> 'EX') and {P} and z.valor > 0 and z.ie = 1 and y.dotac <> 0", false},
    {u"cSuplSupeFinanceiro", u"and y.dotac <> 0 and Z.IE IN (3,5) and {P} and z.valor <> 0", false},
    {u"cSuplExcArrecadacao", u"and y.dotac <> 0 and Z.IE = 2 and {P} and z.valor <> 0", false},
    {u"cSuplOpeCredito", u"and y.dotac <> 0 and Z.IE = 4 and {P} and z.valor <> 0", false},
    {u"cEspRedDotacao", u"and (y.credito is null or y.credito <> 'EX') and {P} and z.valor > 0 and z.ie = 1 and y.dotac = 0", false},
    {u"cEspSupeFinanceiro", u"and (y.credito is null or y.credito <> 'EX') and {P} and z.valor <> 0 and z.ie in (3,5) and y.dotac = 0", false},
    {u"cEspExcArrecadacao", u"and (y.credito is null or y.credito <> 'EX') and {P} and z.valor <> 0 and z.ie = 2 and y.dotac = 0", false},
    {u"cEspOpeCredito", u"and (y.credito is null or y.credito <> 'EX') and {P} and z.valor <> 0 and z.ie = 4 and y.dotac = 0", false},
    {u"cExtraordinario", u"and {P} and z.valor <> 0  and y.dotac = 0 and (y.CREDITO = 'EX')", false},
    {u"redDotOrcamentaria", u"and {P} and z.valor < 0 and z.ie = 1", true},
    {u"suplRecVinculado", u"and {P} and z.valor > 0 and substring(coalesce(v.vinculo_tce, '001000000') from 1 for 4) <> '0010'", false},
    {u"redRecVinculado", u"and {P} and z.valor < 0 and substring(coalesce(v.vinculo_tce, '001000000') from 1 for 4) <> '0010'", true},
};

// The period condition on a date column: the whole year for "07" and "08",
// the bimester's two months otherwise.
QString periodo(const ParametrosGeracao &p, const QString &coluna)
{
    // The range form compares the column with dtini and dtfim, both ends included. The month form
    // checks only that the month is Mes1 or Mes2 and does not test the year; valorEmpenhado,
    // valorLiquidado and valorPago add that test themselves.
    if (p.referencia.ehSetima() || p.referencia.ehOitava())
        return u"("_s + coluna + u" >= '"_s + p.dtiniSql() + u"' and "_s + coluna + u" <= '"_s + p.dtfimSql() + u"')"_s;
    return u"extract(month from "_s + coluna + u") IN ('"_s + p.Mes1() + u"','"_s + p.Mes2() + u"')"_s;
}

// Builds one row per group of the year's own budget lines (a.extra = 'N') sharing empresa, b.cgc,
// every classification column and the resource code. dotacaoInicial sums a.dotac; every other
// figure is a sub-select over the movements of lines matching the group through kMesmasFichas. A
// line enters when dotac > 0, or when dotac = 0 and it has some desald entry up to the period's
// end. A line with dotac = 0 whose first entry falls after the period is therefore left out.
QString sqlBalancete(const ParametrosGeracao &p)
{
    const bool anual = p.referencia.ehSetima() || p.referencia.ehOitava();
    QStringList colunas = {
        u"a.empresa"_s,
        u"b.cgc as codundgestora"_s,
        u"(select cadcli.mexer from cadcli) as exercicio"_s,
        u"a.empresa as codorgao"_s,
        u"a.orgao||a.unidade as codundorcamentaria"_s,
        u"a.funcao as codfuncao"_s,
        u"a.subfuncao as codsubfuncao"_s,
        u"a.programa as codprograma"_s,
        u"a.projativ as codprojatividade"_s,
        u"a.categoria||a.grupo||a.modalidade||a.elemento||a.desdobro||'000000000' as codrubrica"_s,
        u"coalesce(c.vinculo_tce, '001000000') as codrecvinculado"_s,
        u"sum(a.dotac) as dotacaoInicial"_s,
        u"cast(0 as numeric(14,2)) as atualizacaoMonetaria"_s,
    };
    // The same period condition on z.dtlan replaces every {P} placeholder below.
    const QString alteracao = periodo(p, u"z.dtlan"_s);
    for (const Credito &c : kCreditos) {
        // Each sub-select joins the change rows z to their line y and the line's resource code v.
        // It restricts y to the group's own lines and resource, then adds the entry's conditions.
        // The outer coalesce turns a group with no rows into 0; with negado the sum reads
        // coalesce(sum(z.valor),0) *-1.
        colunas << u"coalesce((select "_s + (c.negado ? u"coalesce(sum(z.valor),0) *-1"_s : u"coalesce(sum(z.valor),0)"_s)
                       + u" from desald z inner join desdis y on y.ficha = z.ficha inner join vincodigo v on v.vingrupo = y.vingrupo and v.vincodigo = y.vincodigo where"_s
                       + kMesmasFichas + kMesmoRecurso + QString::fromUtf16(c.condicoes).replace(u"{P}"_s, alteracao)
                       + u"),0) as "_s + QString::fromUtf16(c.coluna);
    }
    // Each monthly schedule column is a twelfth of the group's initial appropriation. A dotac sum
    // of 1200.00 gives 100.00 in both.
    colunas << u"cast(sum(a.dotac) as numeric(14,2)) / 12 as cronoDesenMensal1"_s
            << u"cast(sum(a.dotac) as numeric(14,2)) / 12 as cronoDesenMensal2"_s;
    // For a bimester the months are tested together with the year from cadcli.mexer, so only
    // commitments dated in that year count.
    const QString empenhado = anual ? periodo(p, u"z.datae"_s)
                                    : QString(u"((extract(month from z.datae) IN ('"_s + p.Mes1() + u"','"_s + p.Mes2()
                                          + u"')) and extract(year from z.datae) = (select cadcli.mexer from cadcli))"_s);
    // Sums the commitment amounts vadem. Here v joins through the commitment's own
    // vingrupo/vincodigo (z, not y), so the resource tested is the one on the commitment.
    // Commitments of type 'RD' are left out, and so is any commitment whose PKEMPA points to an
    // 'RD' commitment.
    colunas << u"coalesce((select sum(z.vadem) from despes z inner join desdis y on y.ficha = z.ficha inner join vincodigo v on v.vingrupo = z.vingrupo and v.vincodigo = z.vincodigo where"_s
                   + kMesmasFichas + u" and coalesce(v.vinculo_tce, '001000000') =  coalesce(c.vinculo_tce, '001000000') and "_s
                   + empenhado
                   + u" AND Z.TPEM NOT IN ('RD') AND NOT EXISTS (SELECT Y.PKEMP FROM DESPES Y WHERE Y.PKEMP = Z.PKEMPA AND Y.TPEM = 'RD') ),0) as valorEmpenhado"_s;
    // Settlements come from viewliq rows h linked to their commitment by pkemp. The period and the
    // year are tested on the settlement's date h.datae, not on the commitment's.
    colunas << u"coalesce((select sum(h.vadem) from viewliq h inner join despes z on z.pkemp = h.pkemp inner join desdis y on y.ficha = z.ficha inner join vincodigo v on v.vingrupo = z.vingrupo and v.vincodigo = z.vincodigo where"_s
                   + kMesmasFichas + kMesmoRecurso + u"and "_s + periodo(p, u"h.datae"_s)
                   + u" and extract(year from h.datae) = (select cadcli.mexer from cadcli) ),0) as valorLiquidado"_s;
    // Payments come from rateio_pagamento rows h dated by h.dtlan, with the same commitment join
    // and resource test as settlements.
    colunas << u"coalesce((select sum(h.valor) from rateio_pagamento h inner join despes z on z.pkemp = h.pkemp inner join desdis y on y.ficha = z.ficha inner join vincodigo v on v.vingrupo = z.vingrupo and v.vincodigo = z.vincodigo where"_s
                   + kMesmasFichas + kMesmoRecurso + u"and "_s + periodo(p, u"h.dtlan"_s)
                   + u" and extract(year from h.dtlan) = (select cadcli.mexer from cadcli) ),0) as valorPago"_s;
    // The three LRF columns are constant zeros of the same numeric type as the other figures.
    colunas << u"cast(0 as numeric(14,2)) as ValorLimitadoLRF"_s << u"cast(0 as numeric(14,2)) as ValorRecLRF"_s
            << u"cast(0 as numeric(14,2)) as ValorPrevLRF"_s;
    // Upper bound for the entry test on dotac = 0 lines: the period's last date for the closing
    // references, or the month of Mes2 for a bimester.
    const QString ateOFim = anual ? QString(u"and z.dtlan <= '"_s + p.dtfimSql() + u"'"_s)
                                  : QString(u"and extract(month from z.dtlan) <= '"_s + p.Mes2() + u"'"_s);
    // The group by also lists a.poder and each classification column on its own, so two lines that
    // differ in any of them give separate records. Grouping puts empty columns together, which
    // matches the "is not distinct from" tests of the sub-selects.
    return u"select "_s + colunas.join(u", "_s)
           + u" from desdis a inner join tabempresa b on b.empresa = a.empresa inner join vincodigo c on c.vingrupo = a.vingrupo and c.vincodigo = a.vincodigo where     (a.extra = 'N') and (a.dotac > 0 or (a.dotac = 0 and exists (select z.ficha from desald z                                                                 where z.ficha = a.ficha                                                                   "_s
           + ateOFim
           + u"))) group by a.empresa, b.cgc, a.poder, a.orgao,a.unidade, a.funcao, a.subfuncao, a.programa, a.projativ, a.categoria,a.grupo,a.modalidade, a.elemento,a.desdobro, coalesce(c.vinculo_tce, '001000000')"_s;
}

// Value callback for the two QDD fields: every record writes 0.00, whatever the source row holds.
QString zero(const LinhaOrigem &)
{
    return u"0.00"_s;
}

// A money field: width 15, Formato::Valor with tamanho 2, read from the given column; the first
// argument is the XML element name.
Campo valor(const QString &elemento, const QString &coluna)
{
    return {.elemento = elemento, .largura = 15, .formato = Formato::Valor, .tamanho = 2, .coluna = coluna};
}

} // namespace

// Returns the single definition, a function-local static built on the first call and shared
// afterwards.
const DefinicaoArquivo &arquivoBalanceteDespesa()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"BalanceteDespesa"_s,
        .arquivo = u"BalanceteDespesa.xml"_s,
        .campos = {
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"CodOrgao"_s},
            {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .coluna = u"CodUndOrcamentaria"_s},
            {.elemento = u"idFuncao"_s, .largura = 2, .coluna = u"CodFuncao"_s},
            {.elemento = u"idSubFuncao"_s, .largura = 3, .coluna = u"CodSubFuncao"_s},
            {.elemento = u"idPrograma"_s, .largura = 4, .coluna = u"CodPrograma"_s},
            {.elemento = u"idProjetoAtividade"_s, .largura = 4, .coluna = u"CodProjAtividade"_s},
            {.elemento = u"idRubricaDespesa"_s, .largura = 17, .tamanho = 16, .coluna = u"CodRubrica"_s},
            {.elemento = u"idRecursoVinculado"_s, .largura = 9, .coluna = u"CodRecVinculado"_s},
            valor(u"dotacaoInicial"_s, u"dotacaoInicial"_s),
            valor(u"atualizacaoMonetaria"_s, u"atualizacaoMonetaria"_s),
            valor(u"creditoSuplementarReducaoDotacao"_s, u"cSuplRedDotacao"_s),
            valor(u"creditoSuplementarSuperavitFinanceiro"_s, u"cSuplSupeFinanceiro"_s),
            valor(u"creditoSuplementarExcessoArrecadacao"_s, u"cSuplExcArrecadacao"_s),
            valor(u"creditoSuplementarOperacaoCredito"_s, u"cSuplOpeCredito"_s),
            valor(u"creditoEspecialReducaoDotacao"_s, u"cEspRedDotacao"_s),
            valor(u"creditoEspecialSuperavitFinanceiro"_s, u"cEspSupeFinanceiro"_s),
            valor(u"creditoEspecialExcessoArrecadacao"_s, u"cEspExcArrecadacao"_s),
            valor(u"creditoEspecialOperacaoCredito"_s, u"cEspOpeCredito"_s),
            valor(u"creditoExtraordinario"_s, u"cExtraordinario"_s),
            valor(u"reducaoDotacaoOrcamentaria"_s, u"redDotOrcamentaria"_s),
            valor(u"suplementaRecursoVinculado"_s, u"suplRecVinculado"_s),
            valor(u"reducaoRecursoVinculado"_s, u"redRecVinculado"_s),
            valor(u"cronogramaDesenvolvimentoMensal1"_s, u"cronoDesenMensal1"_s),
            valor(u"cronogramaDesenvolvimentoMensal2"_s, u"cronoDesenMensal2"_s),
            valor(u"valorEmpenhado"_s, u"valorEmpenhado"_s),
            valor(u"valorLiquidado"_s, u"valorLiquidado"_s),
            valor(u"valorPago"_s, u"valorPago"_s),
            valor(u"valorLimitadoLrf"_s, u"ValorLimitadoLRF"_s),
            valor(u"valorRecomposicaoDotacaoLrf"_s, u"ValorRecLRF"_s),
            valor(u"valorPrevistoRealizadoTerminoExercicioLrf"_s, u"ValorPrevLRF"_s),
            {.elemento = u"aumentoMovimentoOrcamentoQdd"_s, .largura = 15, .formato = Formato::Literal, .valor = &zero},
            {.elemento = u"reducaoMovimentoOrcamentoQdd"_s, .largura = 15, .formato = Formato::Literal, .valor = &zero},
        },
        // "08" takes every entity together.
        .consulta = [](const ParametrosGeracao &p) {
            // Consulta pairs the statement with a flag: always true for a bimester reference,
            // p.filtraEntidade for the others.
            return Consulta{sqlBalancete(p), p.referencia.ehBimestre() ? true : p.filtraEntidade};
        },
    };
    return definicao;
}

} // namespace vedev
