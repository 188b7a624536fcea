// The court's revenue table is refused with a clear message when it is not
// what the revenue files need.
#include "base/Errors.h"
#include "generator/run/TabelaReceitasTce.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;

// Data-driven test of leTabelaReceitasTce: each row either builds a record set with the given
// fields, writes raw bytes, or writes nothing, and then checks whether the read succeeds or which
// FileError text it raises.
class TstTabelaReceitas : public QObject {
    Q_OBJECT
private slots:
    void leitura_data();
    void leitura();
};

// The rows cover a complete table, one missing field, a table with other fields, bytes that are
// not XML, an empty packet and a missing file. The missing fields are listed in the order CODIGO,
// DESCRICAO, TIPO, NIVEL.
void TstTabelaReceitas::leitura_data()
{
    QTest::addColumn<QStringList>("campos"); // empty with conteudo: written as is
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("erro");       // empty: read
    QTest::newRow("tabela completa") << QStringList{u"CODIGO"_s, u"DESCRICAO"_s, u"TIPO"_s, u"NIVEL"_s} << QByteArray()
                                     << QString();
    QTest::newRow("falta NIVEL") << QStringList{u"CODIGO"_s, u"DESCRICAO"_s, u"TIPO"_s} << QByteArray()
                                 << u"faltam os campos NIVEL."_s;
    QTest::newRow("outro arquivo") << QStringList{u"COD"_s, u"VCRRA"_s} << QByteArray()
                                   << u"faltam os campos CODIGO, DESCRICAO, TIPO, NIVEL."_s;
    QTest::newRow("não é XML") << QStringList() << QByteArray("isto não é uma tabela") << u"não pôde ser lida"_s;
    QTest::newRow("pacote vazio") << QStringList() << QByteArray("<DATAPACKET/>") << u"não pôde ser lida"_s;
    // Both campos and conteudo are empty, so leitura writes nothing and the path does not exist
    // when it is read.
    QTest::newRow("ausente") << QStringList() << QByteArray() << u"não pôde ser lida"_s;
}

void TstTabelaReceitas::leitura()
{
    QFETCH(QStringList, campos);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, erro);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"VEDEV_RECEITAS_2013.XML"_s);
    if (!campos.isEmpty()) {
        db::RecordSet rs;
        for (const QString &c : campos)
            rs.addField({c, db::FieldType::Text, 30, {}, false});
        rs.createDataSet();
        rs.append();
        // Only the first field gets a value, and one record is posted, so a successful read must
        // report exactly one record.
        rs.setValue(0, db::Value(u"917"_s));
        rs.post();
        rs.saveToFile(arquivo);
    } else if (!conteudo.isEmpty()) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // A row with an empty erro must read without throwing. Any other row must throw a FileError
    // whose message contains the expected fragment and the file name, and ends with the
    // instruction to update the auxiliary files.
    try {
        const db::RecordSet t = leTabelaReceitasTce(arquivo);
        QVERIFY2(erro.isEmpty(), "read a table it should refuse");
        QCOMPARE(t.recordCount(), 1);
    } catch (const FileError &e) {
        QVERIFY2(!erro.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(erro), qPrintable(e.message()));
        QVERIFY(e.message().contains(u"VEDEV_RECEITAS_2013.XML"_s));
        QVERIFY(e.message().endsWith(u"Efetue a atualização dos Arquivos Auxiliares do TABDEF(AUXTD8)!"_s));
    }
}

QTEST_GUILESS_MAIN(TstTabelaReceitas)
#include "tst_tabelareceitas.moc"
