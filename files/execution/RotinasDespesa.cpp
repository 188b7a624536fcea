/*
 * Reports an expense code's level as the number of its deepest group holding a character other
 * than '0'.
 */
#include "files/execution/RotinasDespesa.h"

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

// Start (from 1) and length of each group of the code.
struct Grupo {
    int inicio, tamanho;
};
constexpr Grupo kGrupos[] = {{1, 1}, {3, 1}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}, {20, 2}, {23, 2}};

bool grupoZerado(QStringView codigo, const Grupo &g)
{
    for (int i = g.inicio - 1; i < g.inicio - 1 + g.tamanho; ++i) {
        if (i < codigo.size() && codigo[i] != u'0')
            return false;
    }
    return true;
}

} // namespace

QString NivelDespesa(QStringView codigo)
{
    // For 3.3.90.39.00.00.00.00.00, groups 9 to 5 are zero and group 4 is "39", giving "04".
    for (int n = int(std::size(kGrupos)); n >= 1; --n) {
        if (!grupoZerado(codigo, kGrupos[n - 1]))
            return QString::number(n).rightJustified(2, u'0');
    }
    return QString();
}

} // namespace vedev
