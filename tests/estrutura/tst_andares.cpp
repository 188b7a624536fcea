// The floors of the sources: a folder may include its own floor and the
// floors below it, never one above. The engine that the file generators
// build on sits below them; the driver that calls the generators, above.
#include "tests/support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Lowest first; folders on one line share a floor.
const QList<QStringList> kAndares = {
    {u"base"_s},
    {u"db"_s},
    {u"format"_s, u"report"_s},
    {u"errors/core"_s},
    {u"generator/core"_s},
    {u"files/structure"_s, u"files/execution"_s, u"files/accounting"_s},
    {u"generator/run"_s},
    {u"conferencia/core"_s, u"params/core"_s},
    {u"app/core"_s},
    {u"base/gui"_s, u"report/gui"_s, u"generator/gui"_s, u"params/gui"_s},
    {u"app/gui"_s},
    {u"app"_s, u"cli"_s, u"tools"_s, u"bench"_s},
};

// The floor of a source or of an included path: its longest listed folder.
int andar(const QString &caminho)
{
    int melhor = -1;
    qsizetype tamanho = -1;
    for (int i = 0; i < kAndares.size(); ++i)
        for (const QString &pasta : kAndares[i])
            if (caminho.startsWith(pasta + u'/') && pasta.size() > tamanho) {
                melhor = i;
                tamanho = pasta.size();
            }
    return melhor;
}

} // namespace

class TstAndares : public QObject {
    Q_OBJECT
private slots:
    void nadaIncluiUmAndarAcima();
    void andarDeCaminhos_data();
    void andarDeCaminhos();
};

void TstAndares::nadaIncluiUmAndarAcima()
{
    const QString raiz = vedev::test::sourceDir() + u'/';
    static const QRegularExpression include(uR"re(^\s*#\s*include\s+"([^"]+)")re"_s);
    QStringList subidas, semAndar;
    int lidos = 0;
    QDirIterator it(raiz, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relativo = it.next().mid(raiz.size());
        if (relativo.startsWith(u"tests/"_s) || relativo.startsWith(u"build"_s) || relativo.startsWith(u'.'))
            continue;
        const int meu = andar(relativo);
        if (meu < 0) {
            semAndar << relativo;
            continue;
        }
        QFile f(it.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        ++lidos;
        int numero = 0;
        for (const QByteArray &linha : f.readAll().split('\n')) {
            ++numero;
            const auto m = include.match(QString::fromUtf8(linha));
            if (!m.hasMatch())
                continue;
            const int dele = andar(m.captured(1));
            if (dele > meu)
                subidas << relativo + u':' + QString::number(numero) + u" inclui "_s + m.captured(1);
        }
    }
    QVERIFY(lidos > 100);
    QVERIFY2(semAndar.isEmpty(), qPrintable(u"fontes fora de qualquer andar: "_s + semAndar.join(u", "_s)));
    QVERIFY2(subidas.isEmpty(), qPrintable(subidas.join(u'\n')));
}

// The table itself: a nested folder is its own floor, not its parent's.
void TstAndares::andarDeCaminhos_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("comoPasta");
    QTest::newRow("motor") << u"generator/core/Execucao.h"_s << u"generator/core/x"_s;
    QTest::newRow("condutor acima dos arquivos") << u"generator/run/Gerador.h"_s << u"generator/run/x"_s;
    QTest::newRow("janela de base") << u"base/gui/Letreiro.h"_s << u"report/gui/x"_s;
    QTest::newRow("programa") << u"app/main.cpp"_s << u"cli/x"_s;
}

void TstAndares::andarDeCaminhos()
{
    QFETCH(QString, caminho);
    QFETCH(QString, comoPasta);
    QCOMPARE(andar(caminho), andar(comoPasta));
    QVERIFY(andar(u"generator/core/x"_s) < andar(u"files/structure/x"_s));
    QVERIFY(andar(u"files/accounting/x"_s) < andar(u"generator/run/x"_s));
    QVERIFY(andar(u"errors/core/x"_s) < andar(u"app/core/x"_s));
    QCOMPARE(andar(u"outra/x"_s), -1);
}

QTEST_GUILESS_MAIN(TstAndares)
#include "tst_andares.moc"
