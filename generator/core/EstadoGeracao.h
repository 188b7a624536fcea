#pragma once
// What one file generator prepares for later ones in the same run. Owned by
// the run and reset at its start, so nothing of an earlier run (or of another
// entity) reaches a file.
#include "db/RecordSet.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace vedev {

// Things a generator makes for the generators after it.
enum class Produto {
    ListaReceitas,  // cdsVer: every revenue heading the revenue-heading file lists (CODRE 22, TIPO)
    ListaDeducoes,  // cdsContas9: the deduction headings (CODIGO, DESCRICAO, TIPO, NIVEL)
};

QString nomeProduto(Produto p);

struct EstadoGeracao {
    db::RecordSet cdsVer{QStringLiteral("cdsVer")};
    db::RecordSet cdsContas9{QStringLiteral("cdsContas9")};
    // The court's revenue-heading table as last read in this run.
    db::RecordSet cdsContaReceita{QStringLiteral("cdsContaReceita")};
    // Names and kinds of the suite's revenue headings, read on first use.
    db::RecordSet cdsREC{QStringLiteral("cdsREC")};

    // Commitment keys that the settlement and payment files correct to the
    // key the commitments file lists (see the execution files), read on first use.
    std::optional<QHash<QString, QString>> chavesEmpenhoListadas;

    // What the generators of this run have produced so far.
    QSet<Produto> produzidos;

    void reinicia();
    bool produziu(Produto p) const { return produzidos.contains(p); }
};

} // namespace vedev
