/*
 * Names the products generators hand on, and clears the run state so each run starts with no lists
 * and nothing produced.
 */
#include "generator/core/EstadoGeracao.h"

using namespace Qt::StringLiterals;

namespace vedev {

QString nomeProduto(Produto p)
{
    switch (p) {
    case Produto::ListaReceitas: return u"lista de receitas"_s;
    case Produto::ListaDeducoes: return u"lista de deduções"_s;
    }
    return QString();
}

void EstadoGeracao::reinicia()
{
    // Each set is replaced by an empty one under its own name, which drops its fields as well as
    // its rows.
    for (db::RecordSet *rs : {&cdsVer, &cdsContas9, &cdsContaReceita, &cdsREC}) {
        *rs = db::RecordSet(rs->name());
    }
    chavesEmpenhoListadas.reset();
    produzidos.clear();
}

} // namespace vedev
