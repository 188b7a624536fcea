#include "files/structure/Orgao.h"

#include "generator/core/GeracaoArquivo.h"

using namespace Qt::StringLiterals;

namespace vedev {

void gerarOrgao(Gerador &g)
{
    static const ArquivoRemessa arquivo{
        u"Orgao"_s, u"Orgao.xml"_s,
        {
            {{u"idOrgao"_s, 'S', 2}, u"orgao"_s, u"I"_s, 2},
            {{u"nome"_s, 'S', 100}, u"nome"_s, u"S"_s, 100},
        }};
    const bool filtro = g.Bim == u"00"_s ? true : g.FiltraEntidade;
    geraArquivo(g, arquivo,
                u"SELECT     B.EMPRESA,     B.CGC AS CODUNDGESTORA,     (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO,     B.EMPRESA AS ORGAO,     B.NOME FROM TABEMPRESA B"_s,
                filtro);
}

} // namespace vedev
