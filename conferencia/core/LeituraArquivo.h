#pragma once
// Reads one remittance file as the writer makes it and checks it against the
// file's definition, the same one its generator fills: the declaration and
// its 8-bit bytes, the root, the record element, the fields in order, each
// value within its width and of its kind.
#include "conferencia/core/Achado.h"
#include "generator/core/DefinicaoArquivo.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vedev::conferencia {

struct RegistroLido {
    int linha = 0; // line of the record's opening tag
    QList<QPair<QString, QString>> campos; // element, value, in the file's order

    // The value of the element; empty when the record lacks it.
    QString valor(QStringView elemento) const;
};

struct ArquivoLido {
    QString nome;
    bool integro = false; // well formed to its end: usable for the checks across files
    QList<RegistroLido> registros;
};

// The problem of one value for its field, or empty text.
QString problemaDoValor(const Campo &campo, const QString &valor);

// Reads `bytes` as the file `nome` of `definicao`; the findings go to `achados`.
ArquivoLido leArquivo(const QString &nome, const QByteArray &bytes, const DefinicaoArquivo &definicao,
                      QList<Achado> &achados);

} // namespace vedev::conferencia
