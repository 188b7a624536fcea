#pragma once
// CPF and CNPJ numbers with their modulus-11 check digits.
#include <QString>

namespace vedev::demo {

// base: 9 digits (CPF) or 12 digits (CNPJ); returns the formatted document.
QString cpfFormatado(const QString &nove);
QString cnpjFormatado(const QString &doze);
// The same with a wrong last check digit (for the planted faults).
QString cpfInvalido(const QString &nove);
QString cnpjInvalido(const QString &doze);
bool cpfValido(const QString &digitos);
bool cnpjValido(const QString &digitos);

} // namespace vedev::demo
