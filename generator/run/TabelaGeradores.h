#pragma once
// Which file generators each reference calls, in which order, and what each
// prepares for the ones after it: held as data so that the order lives in one
// table and not in the driver's code.
#include "generator/core/DefinicaoArquivo.h"
#include "generator/core/EstadoGeracao.h"
#include "generator/core/Referencia.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vedev {

// The references that call a generator.
enum Remessas : unsigned {
    Orcamento = 1,   // "00"
    Bimestres = 2,   // "01".."06"
    Setima = 4,      // "07"
    Oitava = 8,      // "08"
    Todas = Orcamento | Bimestres | Setima | Oitava,
};

// 1: before the file type changes; 2: after.
enum class Bloco { Primeiro = 1, Segundo = 2 };

struct EntradaGerador {
    QString nome;                 // the generator's name ("Orgao", "Unidade", ...)
    Bloco bloco = Bloco::Primeiro;
    unsigned remessas = 0;        // Remessas flags
    const DefinicaoArquivo &(*definicao)() = nullptr; // the file's definition
    QList<Produto> produz = {};   // prepared here for later generators of the run
    QList<Produto> precisa = {};  // must have been prepared earlier in the run

    bool chamadoPor(const Referencia &r) const;
};

// Every generator of the remittance, in calling order.
const QList<EntradaGerador> &tabelaGeradores();

// The generators of one block for a reference, in calling order.
QList<EntradaGerador> geradoresDaReferencia(const Referencia &r, Bloco bloco);
QStringList nomesGeradores(const Referencia &r, Bloco bloco);

// The table's own rule, which its test holds it to: empty when every
// generator of `ordem` finds what it needs made by one before it; otherwise
// which one lacks what.
QString dependenciaFaltante(const QList<EntradaGerador> &ordem);

} // namespace vedev
