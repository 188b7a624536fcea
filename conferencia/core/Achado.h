#pragma once
// One problem the pre-flight found in a remittance folder: where it is (file,
// line, record, element) and what it is. Errors make the court refuse the
// remittance; warnings deserve a look before it is sent.
#include <QList>
#include <QString>
#include <QStringList>

namespace vedev::conferencia {

enum class Nivel { Aviso, Erro };

struct Achado {
    Nivel nivel = Nivel::Erro;
    QString arquivo;      // file name inside the folder; empty: the folder itself
    int linha = 0;        // line of the file; 0: none
    int registro = 0;     // record number from 1; 0: the file as a whole
    QString elemento;     // element of the record; empty: none
    QString problema;

    // "Empenho.xml:12: erro: registro 3, elemento valor: <problema>"
    QString texto() const;
    bool operator==(const Achado &) const = default;
};

// What a pre-flight found and which checks it could not make.
struct Resultado {
    QString pasta;
    QString referencia;        // "00".."08"; empty when unknown
    QList<Achado> achados;
    QStringList naoFeitas;     // checks skipped, each with the reason
    bool ilegivel = false;     // the folder could not be read at all
    QString motivoIlegivel;

    int erros() const;
    int avisos() const;
    // 0 clean, 1 warnings only, 2 errors, 4 the folder cannot be read.
    int codigoSaida() const;
    // Every finding, one line each, then the skipped checks and a summary.
    QStringList linhas() const;
};

} // namespace vedev::conferencia
