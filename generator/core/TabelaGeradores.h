#pragma once
// Which file generators each reference calls, and in which order: held as
// data so that the order lives in one table and not in the driver's code.
#include <QList>
#include <QString>
#include <QStringList>

namespace vedev {

class Gerador;
using FuncaoGerador = void (*)(Gerador &);

struct EntradaGerador {
    QString nome;        // method name of the generator ("Orgao", "Unidade", ...)
    int bloco = 1;       // 1: before the file type changes; 2: after
    bool orcamento = false;  // "00"
    bool bimestre = false;   // "01".."06"
    bool setima = false;     // "07"
    bool oitava = false;     // "08"
    FuncaoGerador funcao = nullptr; // null while the generator is not part of this build

    bool chamadoPor(const QString &bim) const;
};

// Every generator of the remittance, in calling order.
const QList<EntradaGerador> &tabelaGeradores();

// The generators of one block for a reference, in calling order. With
// `soDisponiveis` only those built into this program.
QList<EntradaGerador> geradoresDaReferencia(const QString &bim, int bloco, bool soDisponiveis = false);
QStringList nomesGeradores(const QString &bim, int bloco, bool soDisponiveis = false);

} // namespace vedev
