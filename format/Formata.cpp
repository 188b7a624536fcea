/*
 * Turns raw record-set text into the notation of each remittance field kind and supplies the small
 * text helpers around it. FormataCampo picks a formatter by one letter: amounts pass through
 * leNumero and then two roundings done on decimal digit strings, dates are parsed by hand and
 * checked with QDate, and text goes code point by code point through compile-time 256-entry tables
 * on Windows-1252 bytes. kTexto is derived from the same table as kAcentos, which RemoveAcentos
 * uses. The LIKE helpers upper-case each term with maiusculasWin1252, and only MontaFiltroLike
 * quotes the terms.
 */
#include "format/Formata.h"

#include "base/Errors.h"
#include "format/Cp1252.h"

#include <QDate>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace vedev {

namespace {

// The replacement table on Windows-1252 bytes.
constexpr std::array<unsigned char, 256> tabelaAcentos()
{
    // Starts as the identity, so every byte not named below maps to itself.
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    auto troca = [&t](const char *de, char para) {
        for (const char *p = de; *p; ++p)
            t[static_cast<unsigned char>(*p)] = static_cast<unsigned char>(para);
    };
    t[0x96] = '-'; // en dash
    t[0x87] = 'c'; // double dagger
    t['&'] = 'E';
    troca("\xE2\xE0\xE3\xE1\xE4", 'a');
    troca("\xEA\xE9\xE8\xEB", 'e');
    troca("\xEE\xED\xEC\xEF", 'i');
    troca("\xF4\xF5\xF3\xF2\xF6", 'o');
    troca("\xFB\xFA\xF9\xFC", 'u');
    troca("\xE7", 'c');
    troca("\xC2\xC0\xC3\xC1\xC4", 'A');
    troca("\xCA\xC9\xC8\xCB", 'E');
    troca("\xCD\xCC\xCF", 'I');
    troca("\xD4\xD5\xD3\xD2\xD6", 'O');
    troca("\xDB\xDA\xD9\xDC", 'U');
    troca("\xC7", 'C');
    troca("\xBA\xB0", 'o');
    troca("\xAA", 'a');
    troca("*?!#\xB4`\xA8^~\">" "<\xA7\xA2\xAC\xA3\xB3\xB2\xB9',@\f", ' ');
    return t;
}

constexpr std::array<unsigned char, 256> kAcentos = tabelaAcentos();

// Kind "S": the table, then any byte that ISO-8859-1 would read as a control
// character (0x80..0x9F) counts as a character without an equivalent, and so
// do the control characters 0x00..0x1F, which no XML document may hold.
constexpr std::array<unsigned char, 256> tabelaTexto()
{
    std::array<unsigned char, 256> t = tabelaAcentos();
    for (int i = 0; i < 256; ++i) {
        // Tests the mapped value rather than the index, so a tab byte, which the replacements
        // leave unchanged and which lies below 0x20, still ends up as a blank here.
        if (cp1252::ambiguo(t[i]) || t[i] < 0x20)
            t[i] = ' ';
    }
    return t;
}

constexpr std::array<unsigned char, 256> kTexto = tabelaTexto();

// '?' is itself replaced by a blank in the table, so a character with no Windows-1252 byte comes
// out as a blank in both RemoveAcentos and formataTexto.
inline int byteOuInterrogacao(char32_t cp)
{
    if (cp < 0x80)
        return int(cp);
    const int b = cp1252::byteFor(cp);
    return b < 0 ? '?' : b;
}

// Every unit up to the space, control characters included, counts as white space for trimming.
inline bool branco(QChar c) { return c.unicode() <= u' '; }

QStringView aparado(QStringView s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && branco(s[i]))
        ++i;
    while (j > i && branco(s[j - 1]))
        --j;
    return s.mid(i, j - i);
}

[[noreturn]] void numeroInvalido(QStringView value)
{
    throw ConversionError(QLatin1Char('\'') + value.toString()
                          + QStringLiteral("' is not a valid floating point value"));
}

[[noreturn]] void dataInvalida(QStringView value)
{
    throw ConversionError(QLatin1Char('\'') + value.toString() + QStringLiteral("' is not a valid date"));
}

// Reads an optional sign, digits with one "." or "," and an optional exponent.
double leNumero(QStringView original)
{
    // Parsing works on the trimmed text, but errors quote the untrimmed original.
    const QStringView s = aparado(original);
    std::string a;
    a.reserve(size_t(s.size()));
    qsizetype i = 0;
    bool negativo = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negativo = s[i] == u'-';
        ++i;
    }
    if (negativo)
        a.push_back('-');
    int digitos = 0;
    int inteirosSignificativos = 0; // integer digits after leading zeros
    bool separador = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ++digitos;
            if (!separador && (inteirosSignificativos > 0 || c != u'0'))
                ++inteirosSignificativos;
            a.push_back(char(c));
        } else if ((c == u'.' || c == u',') && !separador) {
            separador = true;
            a.push_back('.');
        } else {
            break;
        }
    }
    // Rejects a sign alone or a lone separator.
    if (digitos == 0)
        numeroInvalido(original);
    long long expoente = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        a.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            if (s[i] == u'-')
                a.push_back('-');
            ++i;
        }
        int expDigitos = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            ++expDigitos;
            a.push_back(char(s[i].unicode()));
            // The cap keeps the accumulated value from overflowing. Only whether it outweighs the
            // integer digit count matters.
            if (expoente < 100000)
                expoente = expoente * 10 + (s[i].unicode() - u'0');
        }
        if (expDigitos == 0)
            numeroInvalido(original);
        // The character just before the exponent digits is '-' only when a minus sign was written
        // for the exponent.
        if (a[a.size() - size_t(expDigitos) - 1] == '-')
            expoente = -expoente;
    }
    if (i != s.size())
        numeroInvalido(original);
    double x = 0;
    const auto r = std::from_chars(a.data(), a.data() + a.size(), x);
    // "1e400" gives 1 + 400 > 0 and is rejected; "1e-400" gives 1 - 400 < 0 and reads as a signed
    // zero.
    if (r.ec == std::errc::result_out_of_range) {
        if (inteirosSignificativos + expoente > 0)
            numeroInvalido(original); // too large for a double
        return negativo ? -0.0 : 0.0; // too small: reads as zero
    }
    if (r.ec != std::errc() || r.ptr != a.data() + a.size())
        numeroInvalido(original);
    return x;
}

QString formataValor(QStringView value, int size)
{
    // An empty value gives "0.00" for every size, including size 1.
    if (value.isEmpty())
        return QStringLiteral("0.00");
    const double x = leNumero(value);
    char buf[400];
    char *fim;
    bool negativo;
    // Below 9e11 the scaled value stays under 2^53, so nearbyint yields an exact integer. Digits
    // start at buf+8, leaving room in front for padding and a carry.
    if (std::fabs(x) < 9.0e11) {
        // Four decimals first, ties to even (the default rounding mode); in
        // this range the rounded product is an exact integer.
        const double escalado = std::nearbyint(x * 10000.0);
        negativo = escalado < 0;
        fim = std::to_chars(buf + 8, buf + sizeof buf, std::uint64_t(std::fabs(escalado))).ptr;
    } else {
        // Beyond it the product would invent decimals: take the exact digits
        // of the double, correctly rounded to four decimals.
        if (!std::isfinite(x))
            numeroInvalido(value);
        negativo = x < 0;
        char *ponto = buf + 8;
        // Four fixed decimals, then the point is removed, so both branches leave the same layout:
        // the last four digits are the decimals.
        fim = std::to_chars(buf + 8, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, 4).ptr;
        while (*ponto != '.')
            ++ponto;
        std::memmove(ponto, ponto + 1, size_t(fim - ponto - 1));
        --fim;
    }
    char *ini = buf + 8;
    // 0.0012 scales to 12, and the padding makes it "00012".
    while (fim - ini < 5) // at least one integer digit beside the four decimals
        *--ini = '0';

    // Then two (or one) decimals, half away from zero, on the exact digits.
    const int decimais = size == 1 ? 1 : 2;
    // corte is the first digit dropped. For 1.2346, "12346" is cut at '4', which gives "123", read
    // as 1.23.
    char *corte = fim - (4 - decimais);
    const bool sobe = *corte >= '5';
    fim = corte;
    // The carry runs through nines: "99950" becomes "999" plus one, which gives "1000", read as
    // 10.00. The prepended '1' uses the room kept before buf+8.
    if (sobe) {
        char *p = fim - 1;
        while (p >= ini && *p == '9')
            *p-- = '0';
        if (p >= ini)
            ++*p;
        else
            *--ini = '1';
    }
    char *inteiroFim = fim - decimais;
    // Strips leading zeros but keeps one integer digit.
    while (ini < inteiroFim - 1 && *ini == '0')
        ++ini;
    bool zero = true;
    for (const char *p = ini; p < fim; ++p) {
        if (*p != '0') {
            zero = false;
            break;
        }
    }
    QString out;
    out.reserve(qsizetype(fim - ini) + 2);
    // A value that rounds to zero loses its sign: -0.001 gives "0.00".
    if (negativo && !zero)
        out.append(QLatin1Char('-'));
    out.append(QLatin1StringView(ini, inteiroFim - ini));
    out.append(QLatin1Char('.'));
    out.append(QLatin1StringView(inteiroFim, fim - inteiroFim));
    return out;
}

// Reads up to `max` digits; false when none.
bool leDigitos(QStringView s, qsizetype &i, int max, int &valor, int &lidos)
{
    valor = 0;
    lidos = 0;
    while (i < s.size() && lidos < max && s[i] >= u'0' && s[i] <= u'9') {
        valor = valor * 10 + (s[i].unicode() - u'0');
        ++i;
        ++lidos;
    }
    return lidos > 0;
}

QString formataData(QStringView value, int size)
{
    if (value.isEmpty())
        return QString();
    const QStringView s = aparado(value);
    qsizetype i = 0;
    int dia, mes, ano, n;
    // Day and month take one or two digits and the year exactly four, so "1/2/2020" passes and
    // "01/02/20" fails.
    if (!leDigitos(s, i, 2, dia, n) || i >= s.size() || s[i++] != u'/'
        || !leDigitos(s, i, 2, mes, n) || i >= s.size() || s[i++] != u'/'
        || !leDigitos(s, i, 4, ano, n) || n != 4)
        dataInvalida(value);
    if (i < s.size()) {
        // A time of day may follow (timestamps read as text); only the date counts.
        if (!branco(s[i]))
            dataInvalida(value);
        const QStringView hora = aparado(s.mid(i));
        int h, m, lidos;
        qsizetype j = 0;
        if (!leDigitos(hora, j, 2, h, lidos) || j >= hora.size() || hora[j++] != u':'
            || !leDigitos(hora, j, 2, m, lidos) || h > 23 || m > 59)
            dataInvalida(value);
        // Any seconds or fraction after hh:mm is accepted as digits, ':' and '.' with no range
        // check.
        for (; j < hora.size(); ++j) {
            if (!(hora[j].isDigit() || hora[j] == u':' || hora[j] == u'.'))
                dataInvalida(value);
        }
    }
    // QDate rejects days beyond the month, such as 29/02/2021. Year "0000" is rejected by ano < 1.
    if (ano < 1 || !QDate::isValid(ano, mes, dia))
        dataInvalida(value);
    char buf[10] = {char('0' + ano / 1000), char('0' + ano / 100 % 10), char('0' + ano / 10 % 10),
                    char('0' + ano % 10), '-', char('0' + mes / 10), char('0' + mes % 10), '-',
                    char('0' + dia / 10), char('0' + dia % 10)};
    // size cuts the ISO text, so size 7 gives "yyyy-mm" and a negative size gives empty text.
    return QString::fromLatin1(buf, qBound(0, size, 10));
}

QString formataTexto(QStringView value, int size)
{
    if (size <= 0)
        return QString();
    // left() counts UTF-16 units, so a cut inside a surrogate pair leaves a lone high surrogate,
    // which becomes a blank.
    const QStringView parte = value.left(size);
    QString out(parte.size(), Qt::Uninitialized);
    QChar *o = out.data();
    cp1252::paraCadaCaractere(parte, [&o](char32_t cp) {
        *o++ = QChar(char16_t(kTexto[byteOuInterrogacao(cp)]));
    });
    // A surrogate pair writes one unit, so the output may be shorter than what was reserved.
    out.truncate(o - out.constData());
    return out;
}

QString formataInteiro(QStringView value, int size)
{
    QString d = SoNumeros(value);
    // No digits at all gives "0", even when size is zero or negative.
    if (d.isEmpty())
        return QStringLiteral("0");
    // Leading zeros are removed only for ten digits or fewer. Longer digit strings keep them
    // before the cut.
    if (d.size() <= 10) {
        qsizetype zeros = 0;
        while (zeros < d.size() - 1 && d[zeros] == u'0')
            ++zeros;
        d.remove(0, zeros);
    }
    if (size <= 0)
        return QString();
    if (d.size() < size)
        d.prepend(QString(size - d.size(), u'0'));
    else
        d.truncate(size);
    return d;
}

// Upper case as the database's UPPER does it for WIN1252 text; a letter whose
// capital has no WIN1252 byte (micro sign) stays, so the statement can still
// be sent in the connection's character set.
QString maiusculasWin1252(QStringView s)
{
    QString out = s.toString();
    for (QChar &c : out) {
        // Works one UTF-16 unit at a time, so only single-unit capitals are ever taken.
        const QChar u = c.toUpper();
        if (u != c && cp1252::byteFor(u.unicode()) >= 0)
            c = u;
    }
    return out;
}

} // namespace

QString FormataCampo(QStringView kind, QStringView value, int size)
{
    // Only a one-character kind is recognised. Anything else gives empty text.
    if (kind.size() != 1)
        return QString();
    switch (kind[0].toUpper().unicode()) {
    case u'D': return formataData(value, size);
    case u'V': return formataValor(value, size);
    case u'S': return formataTexto(value, size);
    case u'I': return formataInteiro(value, size);
    default: return QString();
    }
}

QString RemoveAcentos(QStringView text)
{
    QString out;
    out.reserve(text.size());
    cp1252::paraCadaCaractere(text, [&out](char32_t cp) {
        // charFor turns the table's byte back into a code point, so the result is Unicode again,
        // with one unit for each input code point.
        const char32_t c = cp1252::charFor(kAcentos[byteOuInterrogacao(cp)]);
        out.append(QChar(char16_t(c)));
    });
    return out;
}

QString SoNumeros(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

QString CompletaZeros(int n, QStringView text)
{
    if (n <= 0)
        return QString();
    // Text longer than n keeps its first n characters.
    QString out = text.left(n).toString();
    if (out.size() < n)
        out.prepend(QString(n - out.size(), u'0'));
    return out;
}

QStringList PadroesFiltroLike(QStringView search)
{
    QStringList out;
    const auto termos = search.split(u';');
    for (qsizetype i = 0; i < termos.size(); ++i) {
        // Terms are trimmed and upper-cased. An empty search is still one term, which gives the
        // pattern "%".
        const QString termo = maiusculasWin1252(aparado(termos[i]));
        out << (i == 0 ? QString(termo + QLatin1Char('%')) : QString(QLatin1Char('%') + termo + QLatin1Char('%')));
    }
    return out;
}

QString MontaFiltroLike(const QString &field, QStringView search)
{
    QString out;
    const QStringList padroes = PadroesFiltroLike(search);
    for (qsizetype i = 0; i < padroes.size(); ++i) {
        QString padrao = padroes[i];
        // Apostrophes are doubled only here. PadroesFiltroLike returns the raw patterns for use as
        // parameters.
        padrao.replace(QLatin1Char('\''), QLatin1String("''"));
        if (i > 0)
            out += QStringLiteral(" AND ");
        // The field name is inserted exactly as given, with no quoting.
        out += QStringLiteral(" (Upper(") + field + QStringLiteral(") like '") + padrao + QStringLiteral("')");
    }
    return out;
}

} // namespace vedev
