/*
 * Builds Ppa.xml from kPlano. That query groups the multi-year plan actions by entity, power,
 * organ, unit, programme, project and unit of measure. For each of the four years' physical and
 * financial targets, it adds the matching PPA_ACAOALT changes whose law starts before 1 January of
 * the fiscal year. Only new actions, or included ones under such a law, are taken. campos() maps
 * the eight year columns straight to elements, computes the two totals with total() and writes a
 * fixed unit of measure. confere rejects any year with an amount but no physical target.
 */
#include "files/structure/Ppa.h"

#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// One row per entity, power, organ, unit, programme, project and unit of
// measure of the new or included actions, each target and amount with the
// changes made by change laws in force before 1 January.
const QString kPlano =
    u"select a.empresa, c.cgc as codundgestora, a.empresa as codorgao, a.orgao||a.unidade as codundorcamentaria,b.programa as codprograma, a.projativ as codprojatividade, substring(p.unidade from 1 for 2) unidademedida,  sum(coalesce(a.meta1,0)) + coalesce((select sum(z.meta1) from ppa_acaoalt z inner join ppa_acoes y on y.codacao = z.codacao inner join ppa_programa w on w.codprog = y.codprog inner join ppa_cadastro x on x.codlei = z.codlei where y.empresa = a.empresa and y.poder = a.poder and y.orgao = a.orgao and y.unidade = a.unidade and w.programa = b.programa and y.projativ = a.projativ and x.dtinialt < '01.01.'||(select cadcli.mexer from cadcli)),0) as metafisica1ano,  sum(coalesce(a.meta2,0)) + coalesce((select sum(z.meta2) from ppa_acaoalt z inner join ppa_acoes y on y.codacao = z.codacao inner join ppa_programa w on w.codprog = y.codprog inner join ppa_cadastro x on x.codlei = z.codlei where y.empresa = a.empresa and y.poder = a.poder and y.orgao = a.orgao and y.unidade = a.unidade and w.programa = b.programa and y.projativ = a.projativ and x.dtinialt < '01.01.'||(select cadcli.mexer from cadcli)),0) as metafisica2ano,  sum(coalesce(a.meta3,0)) + coalesce((select sum(z.meta3) from ppa_acaoalt z inner join ppa_acoes y on y.codacao = z.codacao inner join ppa_programa w on w.codprog = y.codprog inner join ppa_cadastro x on x.codlei = z.codlei where y.empresa = a.empresa and y.poder = a.poder and y.orgao = a.orgao and y.unidade = a.unidade and w.programa = b.programa and y.projativ = a.projativ and x.dtinialt < '01.01.'||(select cadcli.mexer from cadcli)),0) as metafisica3ano,  sum(coalesce(a.meta4,0)) + coalesce((select sum(z.meta4) from ppa_acaoalt z inner join ppa_acoes y on y.codacao = z.codacao inner join ppa_programa w on w.codprog = y.codprog inner join ppa_cadastro x on x.codlei = z.codlei where y.empresa = a.empresa and y.poder = a.poder and y.orgao = a.orgao and y.unidade = a.unidade and w.programa = b.programa and y.projativ = a.projativ and x.dtinialt < '01.01.'||(select cadcli.mexer from cadcli)),0) as metafisica4ano,  sum(coalesce(a.ano1,0)) + coalesce((select sum(z.ano1) from ppa_acaoalt z inner join ppa_acoes y on y.codacao = z.codacao inner join ppa_programa w on w.codprog = y.codprog inner join ppa_cadastro x on x.codlei = z.codlei where y.empresa = a.empresa and y.poder = a.poder and y.orgao = a.orgao and y.unidade = a.unidade and w.programa = b.programa and y.projativ = a.projativ and x.dtinialt < '01.01.'||(select cadcli.mexer from cadcli)),0) as MetaFinanceira1ano,  sum(coalesce(a.ano2,0)) + coalesce((select sum(z.ano2) from ppa_acaoalt z inner join ppa_acoes y on y.codacao = z.codacao inner join ppa_programa w on w.codprog = y.codprog inner join ppa_cadastro x on x.codlei = z.codlei where y.empresa = a.empresa and y.poder = a.poder and y.orgao = a.orgao and y.unidade = a.unidade and w.programa = b.programa and y.projativ = a.projativ and x.dtinialt < '01.01.'||(select cadcli.mexer from cadcli)),0) as MetaFinanceira2ano,  sum(coalesce(a.ano3,0)) + coalesce((select sum(z.ano3) from ppa_acaoalt z inner join ppa_acoes y on y.codacao = z.codacao inner join ppa_programa w on w.codprog = y.codprog inner join ppa_cadastro x on x.codlei = z.codlei where y.empresa = a.empresa and y.poder = a.poder and y.orgao = a.orgao and y.unidade = a.unidade and w.programa = b.programa and y.projativ = a.projativ and x.dtinialt < '01.01.'||(select cadcli.mexer from cadcli)),0) as MetaFinanceira3ano,  sum(coalesce(a.ano4,0)) + coalesce((select sum(z.ano4) from ppa_acaoalt z inner join ppa_acoes y on y.codacao = z.codacao inner join ppa_programa w on w.codprog = y.codprog inner join ppa_cadastro x on x.codlei = z.codlei where y.empresa = a.empresa and y.poder = a.poder and y.orgao = a.orgao and y.unidade = a.unidade and w.programa = b.programa and y.projativ = a.projativ and x.dtinialt < '01.01.'||(select cadcli.mexer from cadcli)),0) as MetaFinanceira4ano  from ppa_acoes a inner join ppa_programa b on b.codprog = a.codprog inner join tabempresa c on c.empresa = a.empresa inner join ppa_cadastro d on d.codlei = a.codlei inner join tabprojativ  p on p.projativ = a.projativ where (a.tipo_lanc = 'NV' or (a.tipo_lanc = 'IN' and d.dtinialt < '01.01.'||(select cadcli.mexer from cadcli))) group by a.empresa, c.cgc, a.poder,  a.orgao, a.unidade, b.programa, a.projativ, substring(p.unidade from 1 for 2)"_s;

// Shared correction text for every error confere logs.
const QString kCorrecao =
    u"Entre no Módulo PPA/LDO, em \"Programas PPA\" acesse \"Programas\"> Preencha os Campo Necessários!"_s;

// A null column counts as zero with scale 2 instead of being converted, so the callers below
// always get a number.
db::Decimal numero(const LinhaOrigem &l, const QString &coluna)
{
    const db::Value &v = l.valor(coluna);
    return v.isNull() ? db::Decimal{0, 2} : v.toDecimal();
}

// Builds the per-year column name that campos() and confere both use: ("MetaFisica", 3) gives
// "MetaFisica3Ano".
QString coluna(const char16_t *prefixo, int ano)
{
    return QString::fromUtf16(prefixo) + QString::number(ano) + u"Ano"_s;
}

// The sum of the four years, exact.
ValorCampo total(const char16_t *prefixo)
{
    // Adds the four yearly values in integer units. Before each addition, both operands are raised
    // to the larger scale, so no digit is lost. For example, 12.50 as {1250,2} plus 30.0 as
    // {300,1} becomes 1250 + 3000 = {4250,2}, which is written as 42.50.
    return [prefixo](const LinhaOrigem &l) {
        db::Decimal soma{0, 0};
        for (int ano = 1; ano <= 4; ++ano) {
            const db::Decimal d = numero(l, coluna(prefixo, ano));
            // The running sum starts at scale 0, so its scale only grows, up to the largest scale
            // seen among the four years.
            const int escala = std::max(soma.scale, d.scale);
            auto ajusta = [escala](const db::Decimal &x) {
                qint64 u = x.units;
                // Multiplies by 10 once per missing decimal place; a value already at the target
                // scale comes back unchanged.
                for (int s = x.scale; s < escala; ++s)
                    u *= 10;
                return u;
            };
            // The result keeps the common scale, so its string shows as many decimals as the most
            // precise year.
            soma = db::Decimal{ajusta(soma) + ajusta(d), escala};
        }
        return soma.toString();
    };
}

// A year whose target is zero cannot have an amount.
void confere(const LinhaOrigem &l)
{
    // Each year is checked on its own, and each failing year logs its own impeditive error. Only a
    // positive amount paired with a zero target is rejected, and comparing units with 0 works at
    // any scale.
    for (int ano = 1; ano <= 4; ++ano) {
        if (numero(l, coluna(u"MetaFisica", ano)).units == 0 && numero(l, coluna(u"MetaFinanceira", ano)).units > 0) {
            const QString n = QString::number(ano);
            // The message names the programme and project of the row so the user can find the
            // action in the plan module.
            l.LOG(Gravidade::Impeditivo,
                  u"Programa: "_s + l.texto(u"CodPrograma") + u" "_s + u"ProjetoAtiv: "_s + l.texto(u"CodProjAtividade")
                      + u" - "_s + u"Se o Campo \"Meta\" para o Ano "_s + n
                      + u" for Igual a Zero ou Vázio, Não poderá haver Valor no Campo \"Valor\" para o ano "_s + n
                      + u"!, Inválido!!!"_s,
                  kCorrecao);
        }
    }
}

// The field order is fixed by the layout: the four identifiers, the four physical targets and
// their total, the four financial targets and their total, then the unit of measure.
QList<Campo> campos()
{
    QList<Campo> r{
        {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"CodOrgao"_s},
        {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"CodUndOrcamentaria"_s},
        {.elemento = u"idPrograma"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"CodPrograma"_s},
        {.elemento = u"idProjetoAtividade"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"CodProjAtividade"_s},
    };
    for (int ano = 1; ano <= 4; ++ano)
        r.append({.elemento = u"metaFisica"_s + QString::number(ano) + u"Ano"_s, .largura = 15, .formato = Formato::Valor,
                  .tamanho = 2, .coluna = coluna(u"MetaFisica", ano)});
    // The total has no column; total() computes it from the four yearly columns of the same row.
    r.append({.elemento = u"metaFisicaTotal"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2,
              .valor = total(u"MetaFisica")});
    for (int ano = 1; ano <= 4; ++ano)
        r.append({.elemento = u"metaFinanceira"_s + QString::number(ano) + u"Ano"_s, .largura = 15,
                  .formato = Formato::Valor, .tamanho = 2, .coluna = coluna(u"MetaFinanceira", ano)});
    // The financial total uses the same exact addition as the physical one.
    r.append({.elemento = u"metaFinanceiraTotal"_s, .largura = 15, .formato = Formato::Valor, .tamanho = 2,
              .valor = total(u"MetaFinanceira")});
    // The statement's unit of measure is not used: always "01".
    r.append({.elemento = u"unidadeMedida"_s, .largura = 10, .formato = Formato::Literal,
              .valor = [](const LinhaOrigem &) { return u"01"_s; }});
    return r;
}

} // namespace

// The entity filter flag is passed as true whatever the parameters, while Orgao forwards
// p.filtraEntidade. Rows are checked by confere.
const DefinicaoArquivo &arquivoPpa()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"PPA"_s,
        .arquivo = u"Ppa.xml"_s,
        .campos = campos(),
        .consulta = [](const ParametrosGeracao &) { return Consulta{kPlano, true}; },
        .confere = &confere,
    };
    return definicao;
}

} // namespace vedev
