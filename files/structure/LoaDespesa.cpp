/*
 * Writes LoaDespesa.xml, one record per grouped initial allocation, and then reports the budget
 * lines the grouping could not include. gera walks kDotacoes, filling and posting a record per
 * row; only when that walk completes does it run confereSemVinculo and finalise the file.
 * confereSemVinculo logs each line whose resource link is blank or not registered as a blocking
 * problem, naming its classification and amount. Every money field shares the shape built by
 * valor.
 */
#include "files/structure/LoaDespesa.h"
#include "generator/core/ConferenciaRecusada.h"

#include "base/TextoBr.h"
#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The initial allocation by organ, unit, function, subfunction, programme,
// action, resource and expense element, in twelfths (December takes the rest).
const QString kDotacoes =
    u"SELECT     A.EMPRESA, B.CGC AS CODUNDGESTORA,     (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,     A.EMPRESA AS CODOR"
    u"GAO,     (A.ORGAO||A.UNIDADE) AS CODUNDORCAMENTARIA,     A.FUNCAO AS CODFUNCAO,     A.SUBFUNCAO AS CODSUBFUNCAO,     A.P"
    u"ROGRAMA AS CODPROGRAMA,     A.PROJATIV AS CODPROJATIVIDADE,     COALESCE(C.VINCULO_TCE,'001000000') AS CODRECVINCULADO, "
    u"    (REPLACE(A.CATEC,'.','')||'00000000') AS CODRUBRICA,     CAST('52211010100000000' as VARCHAR(25)) as CONTACONTABIL, "
    u"    CAST(SUM(A.DOTAC) AS NUMERIC(14,2)) AS DOTACAOINICIAL,     CAST(SUM(A.DOTAC) / 12 AS NUMERIC(14,2)) AS JANEIRO,     "
    u"CAST(SUM(A.DOTAC) / 12 AS NUMERIC(14,2)) AS FEVEREIRO,     CAST(SUM(A.DOTAC) / 12 AS NUMERIC(14,2)) AS MARCO,     CAST(S"
    u"UM(A.DOTAC) / 12 AS NUMERIC(14,2)) AS ABRIL,     CAST(SUM(A.DOTAC) / 12 AS NUMERIC(14,2)) AS MAIO,     CAST(SUM(A.DOTAC)"
    u" / 12 AS NUMERIC(14,2)) AS JUNHO,     CAST(SUM(A.DOTAC) / 12 AS NUMERIC(14,2)) AS JULHO,     CAST(SUM(A.DOTAC) / 12 AS N"
    u"UMERIC(14,2)) AS AGOSTO,     CAST(SUM(A.DOTAC) / 12 AS NUMERIC(14,2)) AS SETEMBRO,     CAST(SUM(A.DOTAC) / 12 AS NUMERIC"
    u"(14,2)) AS OUTUBRO,     CAST(SUM(A.DOTAC) / 12 AS NUMERIC(14,2)) AS NOVEMBRO,     (CAST(SUM(A.DOTAC) / 12 AS NUMERIC(14,"
    u"2))) + (CAST(SUM(A.DOTAC) AS NUMERIC(14,2)) - (CAST(SUM(A.DOTAC) / 12 AS NUMERIC(14,2)) * 12)) AS DEZEMBRO FROM DESORC A"
    u"     INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA     INNER JOIN VINCODIGO C ON C.VINGRUPO = A.VINGRUPO AND C.VINCOD"
    u"IGO = A.VINCODIGO GROUP BY 1,2,3,4,5,6,7,8,9,10,11"_s;

// Budget lines whose resource link has no row in VINCODIGO: the inner join
// of the statement above leaves them out.
QString instrucaoSemVinculo(const ParametrosGeracao &p)
{
    // The line is told by its classification: the suite's line number is not among what is read here.
    return u"SELECT A.EMPRESA, A.ORGAO, A.UNIDADE, A.FUNCAO, A.SUBFUNCAO, A.PROGRAMA, A.PROJATIV, A.CATEC, "
           u"A.VINGRUPO, A.VINCODIGO, A.DOTAC FROM DESORC A WHERE NOT EXISTS "
           u"(SELECT C.VINCODIGO FROM VINCODIGO C WHERE C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO)"_s
        + (p.entidade != 0 ? u" AND (A.EMPRESA = "_s + p.Entidade() + u")"_s : QString())
        + u" ORDER BY A.ORGAO, A.UNIDADE, A.FUNCAO, A.SUBFUNCAO, A.PROGRAMA, A.PROJATIV, A.CATEC, A.DOTAC"_s;
}

// The budget line by its classification: "da unidade 0201, ação 04.122.0001.2001, elemento 3.3.90.30.00",
// leaving out what the line does not have.
QString linhaOrcamento(const db::RecordSet &rs)
{
    // Only the non-blank parts of the action are kept and joined with dots, so a line with just
    // function 04 and programme 0001 reads "ação 04.0001".
    QStringList acao;
    for (const char16_t *c : {u"FUNCAO", u"SUBFUNCAO", u"PROGRAMA", u"PROJATIV"})
        if (!rs.text(c).trimmed().isEmpty())
            acao << rs.text(c).trimmed();
    QStringList partes;
    // Organ and unit are joined with no separator, as CODUNDORCAMENTARIA is built in kDotacoes;
    // e.g. 02 and 01 give 0201.
    const QString unidade = rs.text(u"ORGAO").trimmed() + rs.text(u"UNIDADE").trimmed();
    if (!unidade.isEmpty())
        partes << u"da unidade "_s + unidade;
    if (!acao.isEmpty())
        partes << u"ação "_s + acao.join(u'.');
    if (!rs.text(u"CATEC").trimmed().isEmpty())
        partes << u"elemento "_s + rs.text(u"CATEC").trimmed();
    // With nothing filled the phrase is "sem classificação", so the message after "Dotação " still
    // reads as a sentence.
    return partes.isEmpty() ? u"sem classificação"_s : partes.join(u", "_s);
}

// Every line that kDotacoes dropped gets its own blocking entry; with entity 0 the statement has
// no entity filter and lines of all entities are listed.
void confereSemVinculo(ArquivoEmAndamento &arquivo)
{
    fazConferencia(arquivo, u"as dotações sem vínculo cadastrado"_s, [&] {
        db::RecordSet rs = arquivo.execucao().conexao().query(instrucaoSemVinculo(arquivo.parametros()));
        for (rs.first(); !rs.eof(); rs.next()) {
            const db::Value &dotacao = rs.value(u"DOTAC");
            // A null DOTAC is shown as zero with two decimals.
            const db::Decimal d = dotacao.isNull() ? db::Decimal{0, 2} : dotacao.toDecimal();
            const QString grupo = rs.text(u"VINGRUPO"), codigo = rs.text(u"VINCODIGO");
            // Two cases: a blank group or code means the line has no link at all; both filled
            // means the pair exists on the line but not in VINCODIGO, and the message and
            // correction then name it as group/code. The test trims, but the pair is shown as
            // read.
            const bool semVinculo = grupo.trimmed().isEmpty() || codigo.trimmed().isEmpty();
            const QString vinculo = grupo + u"/"_s + codigo;
            // The amount goes through valorBr with the decimal's units and scale.
            arquivo.LOG(Gravidade::Impeditivo,
                        u"Dotação "_s + linhaOrcamento(rs) + u" (valor "_s + valorBr(d.units, d.scale)
                            + u") fica fora do arquivo LoaDespesa.xml: "_s
                            + (semVinculo ? u"a ficha não tem vínculo!!!"_s
                                          : u"o vínculo "_s + vinculo + u" não está cadastrado!!!"_s),
                        semVinculo ? u"Informe o vínculo da ficha no orçamento da despesa e relacione-o com o código do TCE "
                                     u"em \"Vinculo VED/EV\"."_s
                                   : u"Cadastre o vínculo "_s + vinculo
                                         + u" em \"Cad. Vinculo\" e relacione-o com o código do TCE em \"Vinculo VED/EV\"."_s);
        }
    });
}

void gera(Execucao &execucao, const DefinicaoArquivo &definicao)
{
    ArquivoEmAndamento arquivo(execucao, definicao);
    db::Cursor &geral = arquivo.SQL(kDotacoes, true);
    // percorre gives false when the walk does not finish; then neither the check nor finaliza
    // runs.
    const bool completo = arquivo.percorre(geral, [&](const LinhaOrigem &linha) {
        arquivo.preencheRegistro(linha);
        arquivo.posta();
    });
    if (!completo)
        return;
    // The check runs after every record is posted and before finaliza.
    confereSemVinculo(arquivo);
    arquivo.finaliza();
}

// Used for the total and each month. A total of 100.00 gives 8.33 for January to November and
// December 8.33 + (100.00 − 8.33 × 12) = 8.37, so the months add back to 100.00.
Campo valor(const QString &elemento, const QString &coluna)
{
    return {.elemento = elemento, .largura = 15, .formato = Formato::Valor, .tamanho = 2, .coluna = coluna};
}

} // namespace

const DefinicaoArquivo &arquivoLoaDespesa()
{
    // CodRubrica is CATEC without dots plus eight zeros, e.g. 3.3.90.30.00 gives 3390300000000000,
    // the 16 digits of tamanho; instrucoes builds the second statement from the same parameters,
    // so it carries the same entity filter.
    static const DefinicaoArquivo definicao{
        .conjunto = u"LoaDespesa"_s,
        .arquivo = u"LoaDespesa.xml"_s,
        .campos = {
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"CodOrgao"_s},
            {.elemento = u"idUnidadeOrcamentaria"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"CodUndOrcamentaria"_s},
            {.elemento = u"idFuncao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"CodFuncao"_s},
            {.elemento = u"idSubFuncao"_s, .largura = 3, .formato = Formato::Inteiro, .coluna = u"CodSubFuncao"_s},
            {.elemento = u"idPrograma"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"CodPrograma"_s},
            {.elemento = u"idProjetoAtividade"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"CodProjatividade"_s},
            {.elemento = u"idRecursoVinculado"_s, .largura = 9, .formato = Formato::Inteiro, .coluna = u"CodRecVinculado"_s},
            {.elemento = u"idRubricaDespesa"_s, .largura = 17, .formato = Formato::Inteiro, .tamanho = 16, .coluna = u"CodRubrica"_s},
            {.elemento = u"contaContabil"_s, .largura = 20, .formato = Formato::Inteiro, .tamanho = 17, .coluna = u"CONTACONTABIL"_s},
            valor(u"dotacaoInicial"_s, u"DotacaoInicial"_s),
            valor(u"janeiro"_s, u"Janeiro"_s),
            valor(u"fevereiro"_s, u"Fevereiro"_s),
            valor(u"marco"_s, u"Marco"_s),
            valor(u"abril"_s, u"Abril"_s),
            valor(u"maio"_s, u"Maio"_s),
            valor(u"junho"_s, u"Junho"_s),
            valor(u"julho"_s, u"Julho"_s),
            valor(u"agosto"_s, u"Agosto"_s),
            valor(u"setembro"_s, u"Setembro"_s),
            valor(u"outubro"_s, u"Outubro"_s),
            valor(u"novembro"_s, u"Novembro"_s),
            valor(u"dezembro"_s, u"Dezembro"_s),
        },
        .gera = &gera,
        .instrucoes = [](const ParametrosGeracao &p) { return QStringList{kDotacoes, instrucaoSemVinculo(p)}; },
    };
    return definicao;
}

} // namespace vedev
