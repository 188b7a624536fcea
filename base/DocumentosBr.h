#pragma once
// Check digits of Brazilian documents: CPF (persons) and CNPJ (legal
// entities), modulus 11.
#include <QString>
#include <QStringView>

namespace vedev {

// Exactly 11 digits, not all equal, both check digits right.
bool cpfValido(QStringView digitos);
// Exactly 14 digits, not all equal, both check digits right.
bool cnpjValido(QStringView digitos);

// The registration form of CNPJ issued from July 2026: 12 letters or digits
// (at least one letter) and two check digits computed over the characters'
// values (code - 48, so "A" is 17). Points, slash, hyphen and blanks are
// ignored; lower case is read as upper case.
bool cnpjAlfanumericoValido(QStringView documento);
// True when the document holds a letter once its punctuation is removed.
bool temLetra(QStringView documento);

} // namespace vedev
