#pragma once
// Formatting of remittance values and the small text routines around it.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vedev {

// Turns a raw value (text as the record set gives it) into the court's notation.
// kind, one letter in any case: "D" date (dd/mm/yyyy -> yyyy-mm-dd, cut to size),
// "V" amount (point, two decimals, one when size is 1, never cut), "S" text
// (8-bit, accents and special characters replaced, cut to size), "I" whole
// number (digits, zero-padded and cut to size). Another kind gives empty text.
// "D" with a text that is not a date and "V" with one that is not a number
// raise ConversionError; "S" and "I" never fail.
QString FormataCampo(QStringView kind, QStringView value, int size);

// Applies the accent/special-character table through Windows-1252; one
// character for one character.
QString RemoveAcentos(QStringView text);

// The digits 0-9 of text, in order.
QString SoNumeros(QStringView text);

// The first n characters of text, left-padded with "0" to n.
QString CompletaZeros(int n, QStringView text);

// SQL condition for a search window: terms split at ";", the first one
// "starts with", the others "contains", joined by AND. Apostrophes in a term
// are doubled so that the condition always stays one quoted literal per term.
QString MontaFiltroLike(const QString &field, QStringView search);

// The LIKE patterns of MontaFiltroLike's terms, in order, for a statement that
// takes them as parameters: "JOAO%", "%SILVA%".
QStringList PadroesFiltroLike(QStringView search);

} // namespace vedev
