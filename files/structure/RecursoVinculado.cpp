/*
 * Defines RecursoVinculado.xml: code, name, purpose and type of each resource link. The query
 * lists the TCEAL_VINCULO rows of the reference year and always adds one synthetic row with code
 * 000000000. confere checks the purpose and type of every row.
 */
#include "files/structure/RecursoVinculado.h"

#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Every resource code of the year is listed, whatever the entity.
Consulta consulta(const ParametrosGeracao &p)
{
    // The entity number and the year are spliced into the SQL text. The gestor CGC of the first
    // part comes from p.Entidade(), while the synthetic row's comes from entity 10. Only the first
    // character of TIPO is kept, to fit the width-1 type field. The false flag leaves the rows
    // unfiltered by entity.
    return {u"SELECT DISTINCT   (SELECT E.CGC FROM TABEMPRESA E WHERE E.EMPRESA = "_s + p.Entidade()
                + u") AS CODUNDGESTORA, "_s + u"  (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, "_s
                + u"  A.VINCULO_TCE AS CODRECVINCULADO, "_s + u"  A.DESCRICAO AS NOME, "_s + u"  A.FINALIDADE, "_s
                + u"  SUBSTRING(A.TIPO FROM 1 FOR 1) AS TIPO "_s + u"FROM TCEAL_VINCULO A "_s + u"WHERE A.ANO = "_s
                + p.Ano() + u" "_s + u"UNION "_s + u"SELECT "_s
                + u"  (SELECT E.CGC FROM TABEMPRESA E WHERE E.EMPRESA = 10) AS CODUNDGESTORA, "_s
                + u"  CADCLI.MEXER AS EXERCICIO, "_s + u"  '000000000' AS CODRECVINCULADO, "_s
                + u"  'Fonte Sintética do VED/EV' AS NOME, "_s + u"  'RECUROS AO MUNICPIO' AS FINALIDADE, "_s
                + u"  '1'  AS TIPO "_s + u"FROM CADCLI"_s,
            false};
}

// Both checks trim first, so a value made only of spaces counts as empty. A blank purpose is
// indicative, while a blank type is impeditive. Each message carries the link code so the user can
// find it.
void confere(const LinhaOrigem &linha)
{
    const QString correcao = u"Clique no botão Cadatro de Vinculos e efetue o acerto."_s;
    const QString codigo = linha.texto(u"CODRECVINCULADO");
    if (linha.texto(u"Finalidade").trimmed().isEmpty())
        linha.LOG(Gravidade::Indicativo, u"Finalidade do Vinculo do VED-EV ("_s + codigo + u") vazio!!!"_s, correcao);
    if (linha.texto(u"Tipo").trimmed().isEmpty())
        linha.LOG(Gravidade::Impeditivo, u"Tipo do Vinculo do VED-EV ("_s + codigo + u") não pode ser vazio!!!"_s, correcao);
}

} // namespace

const DefinicaoArquivo &arquivoRecursoVinculado()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"RecursoVinculado"_s,
        .arquivo = u"RecursoVinculado.xml"_s,
        .campos = {
            {.elemento = u"idRecursoVinculado"_s, .largura = 9, .formato = Formato::Inteiro, .coluna = u"CODRECVINCULADO"_s},
            {.elemento = u"nome"_s, .largura = 100, .formato = Formato::Texto, .coluna = u"nome"_s},
            {.elemento = u"finalidade"_s, .largura = 255, .formato = Formato::Texto, .coluna = u"Finalidade"_s},
            {.elemento = u"tipo"_s, .largura = 1, .formato = Formato::Inteiro, .coluna = u"tipo"_s},
        },
        .consulta = &consulta,
        .confere = &confere,
    };
    return definicao;
}

} // namespace vedev
