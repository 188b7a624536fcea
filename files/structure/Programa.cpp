/*
 * Defines Programa.xml: programme code, name, objective and target public. The query depends on
 * the reference. For the budget remittance, it unions the programmes of budget lines with those of
 * new plan actions, or included ones whose law starts on or before 1 January. For other
 * references, it prefixes inicioClassificacao(p) to a select over DESDIS. confere logs an
 * indicative error for each programme whose objective or target public is empty.
 */
#include "files/structure/Programa.h"

#include "files/structure/Classificacao.h"
#include "generator/core/ArquivoEmAndamento.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Budget and new or included actions of the multi-year plan (reached through PPA_PROGRAMA).
const QString kProgramasOrcamento =
    u"SELECT DISTINCT A.EMPRESA, B.CGC AS CODUNDGESTORA,  (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,   A.PROGRAMA AS CODPROGRAMA, C.NOME, C.OBJETIVO,  C.PUBLICO AS PUBLICOALVO FROM DESORC A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA   INNER JOIN TABPROGRAMA C ON C.PROGRAMA = A.PROGRAMA UNION SELECT DISTINCT A.EMPRESA,B.CGC AS CODUNDGESTORA,  (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,   D.PROGRAMA AS CODPROGRAMA, C.NOME, C.OBJETIVO, C.PUBLICO AS PUBLICOALVO FROM PPA_ACOES A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA   INNER JOIN PPA_PROGRAMA D ON D.CODPROG = A.CODPROG INNER JOIN TABPROGRAMA C ON C.PROGRAMA = D.PROGRAMA INNER JOIN PPA_CADASTRO E ON E.CODLEI = A.CODLEI WHERE (A.TIPO_LANC  = 'NV'  OR (A.TIPO_LANC = 'IN' AND E.DTINIALT <= '01.01.'||(SELECT CADCLI.MEXER FROM CADCLI)))"_s;

// Correction text shared by both checks in confere.
const QString kCorrecao = u"Entre no Módulo PPA/LDO, clique no Menu Tabelas Auxiliares > 05 - Programas."_s;

// Both branches pass true as the entity filter flag. The budget query is complete on its own. The
// other branch relies on inicioClassificacao(p) to supply the leading select columns that the
// appended text continues.
Consulta consulta(const ParametrosGeracao &p)
{
    if (p.referencia.ehOrcamento())
        return {kProgramasOrcamento, true};
    // The comma ending the first fragment and the space ending the second are what join the pieces
    // into valid SQL.
    return {inicioClassificacao(p) + u"A.PROGRAMA AS CODPROGRAMA, C.NOME, C.OBJETIVO, "_s
                + u"C.PUBLICO AS PUBLICOALVO "_s + u"FROM DESDIS A "_s
                + u"INNER JOIN TABPROGRAMA C ON C.PROGRAMA = A.PROGRAMA"_s,
            true};
}

// The formatted values as the record holds them.
void confere(const LinhaOrigem &linha)
{
    // Reads the record by element name rather than the query columns, so it tests the values as
    // written and needs this row's fields already stored in the record.
    const db::RecordSet &registro = linha.arquivo.registros();
    if (registro.text(u"objetivo").isEmpty())
        linha.LOG(Gravidade::Indicativo, u"Objetivo do Programa "_s + linha.texto(u"CodPrograma") + u" vazio!!!"_s, kCorrecao);
    // The two checks are independent, so a programme missing both fields logs two messages.
    if (registro.text(u"publicoAlvo").isEmpty())
        linha.LOG(Gravidade::Indicativo, u"Público Alvo do Programa "_s + linha.texto(u"CodPrograma") + u" vazio!!!"_s,
                  kCorrecao);
}

} // namespace

const DefinicaoArquivo &arquivoPrograma()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"Programa"_s,
        .arquivo = u"Programa.xml"_s,
        .campos = {
            {.elemento = u"idPrograma"_s, .largura = 4, .formato = Formato::Inteiro, .coluna = u"CodPrograma"_s},
            {.elemento = u"nome"_s, .largura = 100, .formato = Formato::Texto, .coluna = u"nome"_s},
            {.elemento = u"objetivo"_s, .largura = 255, .formato = Formato::Texto, .coluna = u"Objetivo"_s},
            {.elemento = u"publicoAlvo"_s, .largura = 255, .formato = Formato::Texto, .coluna = u"PublicoAlvo"_s},
        },
        .consulta = &consulta,
        .confere = &confere,
    };
    return definicao;
}

} // namespace vedev
