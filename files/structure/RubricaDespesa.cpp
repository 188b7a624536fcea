/*
 * Defines RubricaDespesa.xml from every TABCATEC_SUB heading marked valid: the code without dots,
 * the name, the level type and the level number.
 */
#include "files/structure/RubricaDespesa.h"

#include "files/execution/RotinasDespesa.h"
#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// REPLACE strips the dots for the code field, while CATECSUB keeps them for NivelDespesa, which
// computes the level. The entity number only fills UNIDADEGESTORA, and the false flag leaves the
// list unfiltered by entity.
Consulta consulta(const ParametrosGeracao &p)
{
    return {u"SELECT   (SELECT E.CGC FROM TABEMPRESA E WHERE E.EMPRESA = "_s + p.Entidade()
                + u") AS UNIDADEGESTORA, "_s + u"  REPLACE(C.CATECSUB,'.','') AS RUBRICA, "_s + u"  C.CATECSUB, "_s
                + u"  C.NOME, "_s + u"  C.TIPO_CAT "_s + u"FROM TABCATEC_SUB C "_s + u"WHERE C.VALIDO = 'S'"_s,
            false};
}

} // namespace

const DefinicaoArquivo &arquivoRubricaDespesa()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"RubricaDespesa"_s,
        .arquivo = u"RubricaDespesa.xml"_s,
        .campos = {
            // The record holds 17 characters; the value is formatted to 16.
            {.elemento = u"idRubricaDespesa"_s, .largura = 17, .formato = Formato::Inteiro, .tamanho = 16, .coluna = u"RUBRICA"_s},
            {.elemento = u"nome"_s, .largura = 255, .formato = Formato::Texto, .coluna = u"NOME"_s},
            {.elemento = u"tipoNivel"_s, .largura = 1, .formato = Formato::Texto, .coluna = u"TIPO_CAT"_s},
            // A code whose groups are all zero has no level: written "00".
            {.elemento = u"numeroNivel"_s, .largura = 2, .formato = Formato::Inteiro,
             .valor = [](const LinhaOrigem &l) { return NivelDespesa(l.texto(u"CATECSUB")); }},
        },
        .consulta = &consulta,
    };
    return definicao;
}

} // namespace vedev
