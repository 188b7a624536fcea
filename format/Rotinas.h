#pragma once
// Small shared routines: rounding as the program has always rounded, and the
// program's version.
#include <QString>

namespace vedev {

// x rounded to n decimals (0..18): written with 18 significant digits, then the
// last kept decimal rounded half away from zero, and read back.
double Arredonda(double x, int n);

// Arredonda of the absolute value of x.
double ArredondaAbs(double x, int n);

// The program's four-part version ("1.0.0.1"), compiled in by the build.
QString VersaoExe();

} // namespace vedev
