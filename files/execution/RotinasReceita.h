#pragma once
// Routines on the dotted revenue-heading codes (dddd.dd.dd.dd.dd.dd.dd.dd):
// the level of a code, the ancestor of a code at a level, whether an analytic
// heading lies beneath a code, and the name and kind of a heading. The lists
// they read (cdsVer, cdsREC) are passed in; nothing here touches a database
// except garanteListaREC.
#include "db/RecordSet.h"

#include <QString>
#include <QStringView>

namespace vedev {

namespace db { class Connection; }

// Level of a revenue code, "01" to "10", from its first 22 characters: the
// position of its last group that is not zero. Empty when every group is zero.
QString NivelReceita(QStringView codigo);

// The level-N ancestor of a heading is its code's first `prefixo` characters
// followed by `mascara` (25 characters in all).
struct NivelCodigoReceita {
    int prefixo = 0;
    QString mascara;
};
// Levels 1 to 10; an empty prefix for any other.
NivelCodigoReceita nivelCodigoReceita(int nivel);
// The level-N ancestor code of `codigo`.
QString ancestralReceita(QStringView codigo, int nivel);

// Prefix length of a deduction-list row by its NIVEL ("01" 1, "02" 2, "03" 3,
// "04" 4, "05" 6, "06" 8, "07" 10, "08" 12, "09" 14, "10" 16); any other
// value keeps `anterior`, the length used for the row before.
int prefixoDeducao(QStringView nivel, int anterior);

// Whether cdsVer (CODRE 22 characters, TIPO) holds an analytic heading ('A')
// whose code begins with the first P characters of `codigo`, P being 1, 2, 3,
// 4, 8, 11, 14, 17, 20 or 23 for the levels 1 to 10. A level outside 1..10
// answers false. The list is only read.
bool TemReceitaAnalitica(const db::RecordSet &cdsVer, QStringView codigo, int nivel);

// The statement of the heading list cdsREC (CODRE cut to 22, NOMRE, TIPO).
// Ordered by the whole code, so that among headings sharing their first 22
// characters the lookups below always find the same one.
QString instrucaoListaREC();
// Opens cdsREC when it has no current record (never opened, or empty).
void garanteListaREC(db::Connection &conexao, db::RecordSet &cdsREC);

// The name of the heading whose CODRE equals the code's first 22 characters:
// at most 255 characters in the court's 8-bit text with accents replaced;
// "NÃO ENCONTRADO" when there is none.
QString NomeReceita(const db::RecordSet &cdsREC, QStringView codigo);
// That heading's kind; "S" when there is none.
QString TipoReceita(const db::RecordSet &cdsREC, QStringView codigo);

} // namespace vedev
