#pragma once
// The national classification of public revenue (the 2013 layout: four
// digits, then two-digit groups) as the court publishes it, with the
// deduction headings beginning with 917.
#include <QList>
#include <QString>

namespace vedev::demo {

struct Rubrica {
    QString codigo;    // dotted, 22 characters: "1112.02.00.00.00.00.00"
    QString descricao;
    bool sintetica = false;
    int nivel = 0;     // 1..10
    QString digitos() const; // 16 digits
    QString codigo25() const { return codigo + u".00"; } // the suite's RECTAB form
};

// Every heading, parents before children; kind and level filled in.
const QList<Rubrica> &classificacaoReceita();
// The heading with that dotted code (short forms such as "1721.01.02" are
// completed with ".00"); nullptr when absent.
const Rubrica *rubrica(const QString &codigo);
// "1721.01.02" -> "1721.01.02.00.00.00.00".
QString completaCodigo(const QString &curto);
// Level of a 22-character dotted code: the position of its last significant part.
int nivelReceita(const QString &codigo22);

// Writes the court's table as a data packet with the text fields CODIGO (16
// digits), DESCRICAO, TIPO ("S"/"A") and NIVEL. FileError on failure.
void gravaTabelaReceitas(const QString &arquivo);

} // namespace vedev::demo
