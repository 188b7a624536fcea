/*
 * Holds the court's four fixed code lists, indexed by a tag from 0 to 3. Pick windows and column
 * checks reach them by that tag: listaCodigos returns a list by reference, carregaListaCodigos
 * copies one into an in-memory record set, and codigoNaLista tests membership.
 */
#include "params/core/ListasCodigos.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

const ListaCodigos &listaCodigos(int tag)
{
    // Built once on first call. The position in this list is the tag, so reordering it changes
    // what every tag opens.
    static const QList<ListaCodigos> listas = {
        {u"   Identificador da Unidade Executora"_s, u"Identificador"_s,
         {{u"01"_s, u"Prefeitura Municipal"_s},
          {u"02"_s, u"Câmara Municipal"_s},
          {u"03"_s, u"Secretaria da Educação"_s},
          {u"04"_s, u"Fundo Municipal"_s},
          {u"05"_s, u"RPPS (Exceto Autarquia)"_s},
          {u"06"_s, u"Autarquia (Exceto RPPS)"_s},
          {u"07"_s, u"Autarquia (RPPS)"_s},
          {u"08"_s, u"Fundação"_s},
          {u"09"_s, u"Empresa Estatal Dependente"_s},
          {u"10"_s, u"Empresa Estatal não Dependente"_s},
          {u"11"_s, u"Consórcio"_s},
          {u"12"_s, u"Outros"_s}}},
        {u"   Tipo de Conta Bancária"_s, u"Tipo"_s,
         {{u"1"_s, u"Caixa"_s},
          {u"2"_s, u"Banco Conta Movimento"_s},
          {u"3"_s, u"Banco Conta Aplicação"_s},
          {u"4"_s, u"Dep. Sentenças Judiciais"_s},
          {u"5"_s, u"Dep. Judiciais de Restos à Pagar"_s},
          {u"9"_s, u"Outros"_s}}},
        {u"   Classificação de Conta Bancária"_s, u"Classif."_s,
         {{u"1"_s, u"Poder Executivo"_s}, {u"2"_s, u"Poder Legislativo"_s}, {u"3"_s, u"RPPS"_s}, {u"9"_s, u"Outros"_s}}},
        {u"   Tipo de Ficha Extra"_s, u"Tipo"_s,
         {{u"1"_s, u"Restos à Pagar"_s},
          {u"2"_s, u"Serviços da Dívida"_s},
          {u"3"_s, u"Depósitos"_s},
          {u"4"_s, u"Convênios"_s},
          {u"5"_s, u"Débitos da Tesouraria"_s},
          {u"6"_s, u"Outras Operações (Realizável)"_s},
          {u"7"_s, u"Interferências Financeiras"_s}}},
    };
    // A static empty list, so an unknown tag still returns a valid reference with empty titles and
    // no codes.
    static const ListaCodigos vazia;
    return tag >= 0 && tag < listas.size() ? listas[tag] : vazia;
}

void carregaListaCodigos(int tag, db::RecordSet &rs)
{
    // Closes any earlier contents and sets the fields before createDataSet, so the record set can
    // be reloaded for another tag.
    rs.close();
    rs.setFields({{u"Identificador"_s, db::FieldType::Text, 2}, {u"Descricao"_s, db::FieldType::Text, 100}});
    rs.createDataSet();
    for (const CodigoLista &c : listaCodigos(tag).codigos) {
        rs.append();
        rs.setValue(u"Identificador", c.codigo);
        rs.setValue(u"Descricao", c.descricao);
        rs.post();
    }
    // Text order. List 0's codes are zero-padded to two digits, so "01" to "12" sort in numeric
    // order.
    rs.setOrderBy(u"Identificador"_s);
    rs.first();
}

bool codigoNaLista(int tag, const QString &codigo)
{
    // Only the input is trimmed and the match is exact, so "1" is not found in list 0, whose codes
    // are "01" to "12".
    const QString c = codigo.trimmed();
    for (const CodigoLista &x : listaCodigos(tag).codigos)
        if (x.codigo == c)
            return true;
    return false;
}

} // namespace vedev::params
