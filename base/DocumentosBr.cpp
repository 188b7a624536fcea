/*
 * Checks CPF and CNPJ check digits with modulus 11. Each function first filters its input by
 * length and allowed characters, then turns each character into a value by subtracting the code of
 * '0'. It compares the two computed digits with the last two characters. The second digit is
 * computed over the first check digit as well.
 */
#include "base/DocumentosBr.h"

namespace vedev {

namespace {

// Check digit of modulus 11 over `valores` with `pesos` (the same length).
int digitoVerificador(const int *valores, const int *pesos, int n)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += valores[i] * pesos[i];
    const int resto = soma % 11;
    // Remainders 0 and 1 give digit 0, any other gives 11 minus the remainder: a sum of 105 leaves
    // 6, so the digit is 5.
    return resto < 2 ? 0 : 11 - resto;
}

bool soDigitos(QStringView s, int tamanho)
{
    if (s.size() != tamanho)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Rejects repeated inputs such as all zeros, whose sums are 0 and so pass the check digits.
bool todosIguais(QStringView s)
{
    for (QChar c : s)
        if (c != s.front())
            return false;
    return true;
}

// The 14 characters of a CNPJ as values (digit or letter code - 48) and its check digits.
bool confereCnpj(const int (&v)[14])
{
    static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoVerificador(v, p1, 12) == v[12] && digitoVerificador(v, p2, 13) == v[13];
}

QString semPontuacao(QStringView documento)
{
    QString r;
    for (QChar c : documento)
        if (c != u'.' && c != u'/' && c != u'-' && !c.isSpace())
            r += c.toUpper();
    return r;
}

} // namespace

bool cpfValido(QStringView d)
{
    if (!soDigitos(d, 11) || todosIguais(d))
        return false;
    int v[11];
    for (int i = 0; i < 11; ++i)
        v[i] = d[i].unicode() - u'0';
    static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoVerificador(v, p1, 9) == v[9] && digitoVerificador(v, p2, 10) == v[10];
}

bool cnpjValido(QStringView d)
{
    if (!soDigitos(d, 14) || todosIguais(d))
        return false;
    int v[14];
    for (int i = 0; i < 14; ++i)
        v[i] = d[i].unicode() - u'0';
    return confereCnpj(v);
}

bool temLetra(QStringView documento)
{
    for (QChar c : documento)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return true;
    return false;
}

bool cnpjAlfanumericoValido(QStringView documento)
{
    const QString s = semPontuacao(documento);
    // A letter is required, so all-digit CNPJs are left to cnpjValido.
    if (s.size() != 14 || !temLetra(s))
        return false;
    int v[14];
    for (int i = 0; i < 14; ++i) {
        const QChar c = s[i];
        const bool digito = c >= u'0' && c <= u'9';
        const bool letra = c >= u'A' && c <= u'Z';
        // Letters are allowed only in the first 12 positions, and the check digits must be digits;
        // 'A' (code 65) gives the value 17.
        if (!digito && !(letra && i < 12))
            return false;
        v[i] = c.unicode() - u'0';
    }
    return confereCnpj(v);
}

} // namespace vedev
