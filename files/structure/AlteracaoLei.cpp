#include "files/structure/AlteracaoLei.h"

#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// The budget change laws of the entity's lines, the budget law itself left out.
const QString kLeisDoOrcamento = u"SELECT DISTINCT C.empresa,  D.CGC AS CODUNDGESTORA,(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, A.LEI AS NUMLEIALTERACAO, (SELECT FIRST 1 coalesce(cast(W.DATAPUB as date), cast(W.DTLEI as date)) from CADDECRETO W WHERE w.LEI = a.LEI) as DATAPUBLEIALTERACAO, '03' AS LEI FROM CADDECRETO A INNER JOIN DESALD B ON B.DECRETO = A.DECRETO INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA WHERE NOT EXISTS (SELECT Z.LEI FROM PARAMORC Z WHERE Z.LEI = A.lei AND EXTRACT(YEAR FROM A.DTLEI) = EXTRACT(YEAR FROM Z.DTLEI)) AND "_s;
// The plan change laws, under the suite's main entity.
const QString kLeisDoPpa =
    u" "_s + u"UNION ALL "_s + u" "_s + u"SELECT B.EMPRESA, B.CGC AS CODUNDGESTORA, "_s
    + u"(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, "_s + u"A.LEI AS NUMLEIALTERACAO, "_s
    + u"A.DTPUBL AS DATAPUBLEIALTERACAO, "_s + u"'01' AS LEI "_s + u"FROM PPA_CADASTRO A "_s
    + u"INNER JOIN TABEMPRESA B ON B.EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI) "_s + u"WHERE "_s;

// The laws of the decrees of the period and the plan change laws in force from the period.
Consulta consulta(const ParametrosGeracao &p)
{
    if (p.referencia.ehSetima() || p.referencia.ehOitava()) {
        return {kLeisDoOrcamento + u"(A.DTLAN >= '"_s + p.dtiniSql() + u"' AND A.DTLAN <= '"_s + p.dtfimSql() + u"') "_s + kLeisDoPpa
                    + u"    (A.MODULO = 'ALT') "_s + u"AND (A.DTINIALT >= '"_s + p.dtiniSql()
                    + u"' AND A.DTINIALT <= '"_s + p.dtfimSql() + u"')"_s,
                true};
    }
    return {kLeisDoOrcamento + u"EXTRACT(MONTH FROM A.DTLAN) IN ('"_s + p.Mes1() + u"','"_s + p.Mes2() + u"') "_s
                + u"AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) "_s + kLeisDoPpa
                + u"A.MODULO = 'ALT' "_s + u"AND EXTRACT(MONTH FROM A.DTINIALT) IN ('"_s + p.Mes1() + u"','"_s
                + p.Mes2() + u"') "_s + u"AND EXTRACT(YEAR FROM A.DTINIALT) = (SELECT CADCLI.MEXER FROM CADCLI) "_s,
            true};
}

// Checked on the raw columns; the record is written all the same.
void confere(const LinhaOrigem &l)
{
    const QString correcao =
        u"Entre no Módulo Contas, em \"Despesa\" acesse \"Manutenção de Dotação\" sub-item \"Suplementação/Remanejamento\"> Preencha os Campo Necessários!"_s;
    if (l.texto(u"NumLeiAlteracao").trimmed().isEmpty())
        l.LOG(Gravidade::Impeditivo, u"Lei de Alteração Orçamentária Não Preenchida!"_s, correcao);
    if (l.texto(u"DataPubLeiAlteracao").trimmed().isEmpty())
        l.LOG(Gravidade::Impeditivo, u"Data da Lei de Alteração Orçamentária Não Preenchida!"_s, correcao);
}

} // namespace

const DefinicaoArquivo &arquivoAlteracaoLei()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"AlteracoesLeis"_s,
        .arquivo = u"AlteracaoLei.xml"_s,
        .campos = {
            {.elemento = u"numeroLeiAlteracao"_s, .largura = 20, .formato = Formato::Texto, .coluna = u"NumLeiAlteracao"_s},
            {.elemento = u"dataPublicacaoLeiAlteracao"_s, .largura = 10, .formato = Formato::Data, .coluna = u"DataPubLeiAlteracao"_s},
            {.elemento = u"lei"_s, .largura = 2, .formato = Formato::Texto, .coluna = u"Lei"_s},
            // No percentage comes with a change law: the element carries the law's kind, as it always has.
            {.elemento = u"percentualCreditoAdicional"_s, .largura = 10, .formato = Formato::Texto, .tamanho = 2, .coluna = u"Lei"_s},
        },
        .consulta = &consulta,
        .confere = &confere,
    };
    return definicao;
}

} // namespace vedev
