#pragma once
// The expected files of tests/data/generator, and the rows of a fixture
// sent in one go.
#include "tests/support/TempDatabase.h"
#include "tests/support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QStringList>

namespace vedev::test {

// The bytes of tests/data/generator/<nome>; "@HOJE@" stands for today as yyyy-mm-dd.
inline QByteArray esperado(const QString &nome)
{
    using namespace Qt::StringLiterals;
    QFile f(sourceDir() + u"/tests/data/generator/"_s + nome);
    if (!f.open(QIODevice::ReadOnly))
        return "arquivo esperado ausente: " + nome.toUtf8();
    QByteArray b = f.readAll();
    b.replace("@HOJE@", QDate::currentDate().toString(u"yyyy-MM-dd"_s).toLatin1());
    return b;
}

inline void executa(TempDatabase &db, const QStringList &instrucoes)
{
    for (const QString &sql : instrucoes)
        db.exec(sql);
}

} // namespace vedev::test
