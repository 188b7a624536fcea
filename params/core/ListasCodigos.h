#pragma once
// The court's small fixed code lists (unit identifier, bank-account type and
// classification, extra-budget type), chosen by the pick window's tag.
#include "db/RecordSet.h"

#include <QList>
#include <QString>

namespace vedev::params {

struct CodigoLista {
    QString codigo;
    QString descricao;
};

struct ListaCodigos {
    QString titulo;        // title bar
    QString tituloCodigo;  // first column's title
    QList<CodigoLista> codigos;
};

// Tags 0 to 3; another tag gives an empty list.
const ListaCodigos &listaCodigos(int tag);

// Fields Identificador (2) and Descricao (100), ordered by Identificador.
void carregaListaCodigos(int tag, db::RecordSet &rs);

// Whether `codigo` (trimmed) is one of the list's codes.
bool codigoNaLista(int tag, const QString &codigo);

} // namespace vedev::params
