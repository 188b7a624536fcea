#pragma once
// Expected remittance files of tests/data/generator: their bytes, with
// "@HOJE@" standing for today's date as the files write it.
#include "tests/support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QString>

namespace vedev::test {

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

} // namespace vedev::test
