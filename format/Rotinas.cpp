#include "format/Rotinas.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vedev {

double Arredonda(double x, int n)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    n = qBound(0, n, 18);
    // 18 significant digits: d.ddddddddddddddddde±XX
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
    std::string s(buf, r.ptr);
    const bool negativo = s[0] == '-';
    if (negativo)
        s.erase(0, 1);
    const auto e = s.find('e');
    const int expoente = std::atoi(s.c_str() + e + 1);
    std::string digitos = s.substr(0, 1) + s.substr(2, e - 2); // 18 digits, first one before the point
    // Digits kept: those down to the n-th decimal.
    const int mantidos = expoente + 1 + n;
    if (mantidos >= int(digitos.size()))
        return x; // already within 18 significant digits
    double resultado = 0;
    if (mantidos < 0) {
        return 0.0; // below half of the last kept decimal
    } else {
        const bool sobe = digitos[size_t(mantidos)] >= '5';
        digitos.resize(size_t(mantidos));
        int exp10 = expoente; // decimal exponent of the first digit
        if (sobe) {
            int i = mantidos - 1;
            while (i >= 0 && digitos[size_t(i)] == '9')
                digitos[size_t(i--)] = '0';
            if (i >= 0) {
                ++digitos[size_t(i)];
            } else {
                digitos.insert(digitos.begin(), '1');
                ++exp10;
            }
        }
        if (digitos.empty())
            return 0.0;
        // digits * 10^(exp10 - len + 1), read back exactly rounded
        const std::string texto = digitos + "e" + std::to_string(exp10 - int(digitos.size()) + 1);
        std::from_chars(texto.data(), texto.data() + texto.size(), resultado);
    }
    return negativo ? -resultado : resultado;
}

double ArredondaAbs(double x, int n)
{
    return Arredonda(std::fabs(x), n);
}

QString VersaoExe()
{
#ifdef VEDEV_VERSION
    const QString versao = QStringLiteral(VEDEV_VERSION);
#else
    const QString versao;
#endif
    // Four numbers without leading zeros; missing parts count as 0.
    const QStringList partes = versao.split(QLatin1Char('.'));
    QStringList saida;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint v = i < partes.size() ? partes[i].toUInt(&ok) : 0;
        saida << QString::number(ok ? qMin(v, 65535u) : 0u);
    }
    return saida.join(QLatin1Char('.'));
}

} // namespace vedev
