#pragma once
// Deterministic pseudo-random numbers (splitmix64): the same seed gives the
// same demo on every platform, unlike the standard distributions.
#include <QList>
#include <QtGlobal>

namespace vedev::demo {

class Aleatorio {
public:
    explicit Aleatorio(quint64 semente) : m_s(semente) {}
    quint64 proximo()
    {
        quint64 z = (m_s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Whole number in [a, b].
    int entre(int a, int b) { return a + int(proximo() % quint64(b - a + 1)); }
    qint64 entre64(qint64 a, qint64 b) { return a + qint64(proximo() % quint64(b - a + 1)); }
    double real() { return double(proximo() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return real() < p; }
    template <class T> const T &escolhe(const QList<T> &l) { return l[entre(0, int(l.size()) - 1)]; }

private:
    quint64 m_s;
};

} // namespace vedev::demo
