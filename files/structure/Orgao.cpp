/*
 * Defines Orgao.xml with two fields, the entity code and its name, both read from TABEMPRESA.
 */
#include "files/structure/Orgao.h"

#include "generator/core/ParametrosGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

const DefinicaoArquivo &arquivoOrgao()
{
    static const DefinicaoArquivo definicao{
        .conjunto = u"Orgao"_s,
        .arquivo = u"Orgao.xml"_s,
        .campos = {
            {.elemento = u"idOrgao"_s, .largura = 2, .formato = Formato::Inteiro, .coluna = u"orgao"_s},
            {.elemento = u"nome"_s, .largura = 100, .formato = Formato::Texto, .coluna = u"nome"_s},
        },
        .consulta = [](const ParametrosGeracao &p) {
            // The query also returns the gestor CGC and the fiscal year. Whether rows are limited
            // to the chosen entity follows p.filtraEntidade.
            return Consulta{
                u"SELECT     B.EMPRESA,     B.CGC AS CODUNDGESTORA,     (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,     B.EMPRESA AS ORGAO,     B.NOME FROM TABEMPRESA B"_s,
                p.filtraEntidade};
        },
    };
    return definicao;
}

} // namespace vedev
