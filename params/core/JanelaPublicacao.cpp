/*
 * Describes the publication-dates window as data. Its rows come from TCEAL_PUBL and are keyed by
 * type, bimester and year. It has five fixed-width columns, all five fields are required, and
 * insert and delete are offered beside the default change and print actions.
 */
#include "params/core/JanelaPublicacao.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

DefinicaoJanela definicaoPublicacao()
{
    DefinicaoJanela d;
    d.nome = u"TFrmPublicacao"_s;
    d.titulo = u"   Declaração de Publicação RGF/RREO"_s;
    // The rows are sorted by year, then bimester, then type in descending order.
    d.sql = u"SELECT * FROM TCEAL_PUBL ORDER BY EXERCICIO,BIMESTRE,TIPO DESC"_s;
    d.tabela = u"TCEAL_PUBL"_s;
    d.chave = {u"TIPO"_s, u"BIMESTRE"_s, u"EXERCICIO"_s};
    d.colunas = {{u"Tipo"_s, u"TIPO"_s, false, {}, {}, 60},
                 {u"Bim."_s, u"BIMESTRE"_s, false, {}, {}, 50},
                 {u"Exerc."_s, u"EXERCICIO"_s, false, {}, {}, 60},
                 {u"Dt. Publ."_s, u"DATA"_s, false, {}, {}, 90},
                 {u"Local"_s, u"LOCAL"_s, false, {}, {}, 420}};
    // The fields are checked in this order, so an empty Tipo is reported before an empty Bimestre.
    d.obrigatorios = {{u"TIPO"_s, u"Campo \"Tipo\" não pode ser vazio!!!"_s},
                      {u"BIMESTRE"_s, u"Campo \"Bimestre\" não pode ser vazio!!!"_s},
                      {u"EXERCICIO"_s, u"Campo \"Exercício\" não pode ser vazio!!!"_s},
                      {u"DATA"_s, u"Campo \"Data Publicação\" não pode ser vazio!!!"_s},
                      {u"LOCAL"_s, u"Campo \"Local de Publicação\" não pode ser vazio!!!"_s}};
    d.inserir = true;
    d.excluir = true;
    d.mensagemGravar = u"Erro ao Gravar o Registro!!!"_s;
    return d;
}

} // namespace vedev::params
