#pragma once
// The remittance a run produces: the budget ("00"), one of the six
// bimesters ("01".."06"), or the 7th or 8th closing remittance.
#include <QList>
#include <QString>
#include <optional>

namespace vedev {

class Referencia {
public:
    enum class Tipo { Orcamento, Bimestre, Setima, Oitava };

    static Referencia orcamento() { return Referencia(0); }
    static Referencia bimestre(int n); // 1..6
    static Referencia setima() { return Referencia(7); }
    static Referencia oitava() { return Referencia(8); }

    // Exactly two digits "00".."08"; anything else (" 01", "07xyz", "9") is none.
    static std::optional<Referencia> doCodigo(QStringView codigo);
    // An item of the window's reference list ("03 - BIMESTRE", "07ª  REMESSA"):
    // its first two characters.
    static std::optional<Referencia> doTexto(QStringView texto);
    // Every reference, "00" to "08".
    static QList<Referencia> todas();

    Tipo tipo() const;
    int numero() const { return m_numero; } // 0..8
    // The code the statements, folders and files use: "00".."08" (the run field Bim).
    QString codigo() const;

    bool ehOrcamento() const { return m_numero == 0; }
    bool ehBimestre() const { return m_numero >= 1 && m_numero <= 6; }
    bool ehSetima() const { return m_numero == 7; }
    bool ehOitava() const { return m_numero == 8; }

    bool operator==(const Referencia &o) const = default;

private:
    explicit Referencia(int numero) : m_numero(numero) {}
    int m_numero = 0;
};

} // namespace vedev
