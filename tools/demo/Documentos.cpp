/*
 * Builds and checks CPF and CNPJ numbers. Two modulus-11 check digits are appended to a 9- or
 * 12-digit base and the result is punctuated. The invalid variants shift the last check digit so
 * it can no longer match. Validation recomputes both digits from the base and also rejects strings
 * made of one repeated digit.
 */
#include "tools/demo/Documentos.h"

using namespace Qt::StringLiterals;

namespace vedev::demo {

namespace {
// Weights run from n+1 down to 2. A 9-digit base uses 10..2 and, once the first digit is appended,
// 11..2. A remainder of 0 or 1 gives digit 0.
int digitoCpf(const QString &s)
{
    int soma = 0;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i)
        soma += s[i].digitValue() * (n + 1 - i);
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

int digitoCnpj(const QString &s)
{
    static const int pesos13[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // A 12-digit base skips the first weight and so starts at 5. The 13-digit string that has its
    // first check digit uses all thirteen weights, starting at 6.
    const int *p = s.size() == 12 ? pesos13 + 1 : pesos13;
    int soma = 0;
    for (int i = 0; i < s.size(); ++i)
        soma += s[i].digitValue() * p[i];
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

QString cpfDigitos(const QString &nove)
{
    QString s = nove;
    s += QString::number(digitoCpf(s));
    s += QString::number(digitoCpf(s));
    return s;
}

QString cnpjDigitos(const QString &doze)
{
    QString s = doze;
    s += QString::number(digitoCnpj(s));
    s += QString::number(digitoCnpj(s));
    return s;
}

QString formataCpf(const QString &d)
{
    return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

QString formataCnpj(const QString &d)
{
    return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

QString trocaUltimo(QString d)
{
    // Adding 5 modulo 10 never gives back the same digit, for example 9 becomes 4, so the result
    // always fails validation.
    const int u = d.back().digitValue();
    d.back() = QChar(u'0' + (u + 5) % 10);
    return d;
}

bool todosIguais(const QString &d)
{
    for (QChar c : d)
        if (c != d[0])
            return false;
    return true;
}
} // namespace

QString cpfFormatado(const QString &nove) { return formataCpf(cpfDigitos(nove)); }
QString cnpjFormatado(const QString &doze) { return formataCnpj(cnpjDigitos(doze)); }
QString cpfInvalido(const QString &nove) { return formataCpf(trocaUltimo(cpfDigitos(nove))); }
QString cnpjInvalido(const QString &doze) { return formataCnpj(trocaUltimo(cnpjDigitos(doze))); }

bool cpfValido(const QString &d)
{
    return d.size() == 11 && !todosIguais(d) && cpfDigitos(d.left(9)) == d;
}

bool cnpjValido(const QString &d)
{
    return d.size() == 14 && !todosIguais(d) && cnpjDigitos(d.left(12)) == d;
}

} // namespace vedev::demo
