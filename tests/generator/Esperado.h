#pragma once
// The expected files of tests/data/generator, and the rows of a fixture
// sent in one go.
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QStringList>

namespace vedev::test {

// The bytes of tests/data/generator/<nome>; "@HOJE@" stands for today as yyyy-mm-dd.
inline QByteArray esperado(const QString &nome)
{
    return arquivoDeDados(QStringLiteral("generator/") + nome);
}

inline void executa(TempDatabase &db, const QStringList &instrucoes)
{
    for (const QString &sql : instrucoes)
        db.exec(sql);
}

} // namespace vedev::test
