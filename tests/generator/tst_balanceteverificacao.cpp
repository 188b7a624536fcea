// BalanceteVerificacao.xml alone: the grouped statement returns exactly the
// rows of the court's statement (on fixtures here, on the demo in tst_demo),
// and the file nets the balances, applies the two emission rules and writes
// the two trial balances of the closing remittances.
#include "files/accounting/BalanceteVerificacao.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

constexpr int kNiveis[] = {1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 17};

int nivel(const QString &c)
{
    for (int k = 1; k <= 11; ++k)
        if (c.mid(kNiveis[k - 1]).count(u'0') == c.size() - kNiveis[k - 1])
            return k;
    return 11;
}

// An account with its level codes; `repete` also fills the level below its
// own with its code (a chart that repeats codes downwards).
void conta(Instalacao &inst, const QString &balco, const QString &tipo, const QString &grupo, const QString &sup,
           bool repete = false, const QString &n2 = QString())
{
    const int n = nivel(balco);
    const QString titulo = u"CONTA "_s + balco.left(kNiveis[n - 1]) + u" ÇÃO"_s;
    QList<db::Value> v{balco, titulo, tipo, u"D"_s, grupo, sup.isEmpty() ? db::Value() : db::Value(sup)};
    for (int k = 1; k <= 11; ++k) {
        if (k == 2 && !n2.isEmpty())
            v.append(n2);
        else if (k <= n)
            v.append(balco.left(kNiveis[k - 1]).leftJustified(17, u'0'));
        else if (repete && k == n + 1)
            v.append(balco);
        else
            v.append(db::Value());
    }
    inst.db.exec(u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, D_C, GRUPO, IDENTIFICADOR_SUP_FINAN, N1, N2, N3, N4, N5, N6, N7, N8, N9, N10, N11) "
                 u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s, v);
}

void linha(Instalacao &inst, int ug, const QString &data, const QString &balco, const QString &deb, const QString &cre,
           const QVariant &ie)
{
    static int seq = 0;
    inst.db.exec(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                 {++seq, ug, data, balco.isEmpty() ? db::Value() : db::Value(balco), deb, cre,
                  ie.isNull() ? db::Value() : db::Value(ie.toInt())});
}

// A chart down to level 11 and a journal of two entities over the year.
void preenche(Instalacao &inst)
{
    inst.db.exec(u"DELETE FROM CONDIA_TCE"_s);
    const QString sinteticas[] = {u"10000000000000000"_s, u"11000000000000000"_s, u"11100000000000000"_s,
                                  u"11110000000000000"_s, u"11111000000000000"_s, u"11111020000000000"_s,
                                  u"11111021010000000"_s, u"11111021012300000"_s, u"11111021012345600"_s,
                                  u"60000000000000000"_s, u"62000000000000000"_s, u"62200000000000000"_s,
                                  u"62210000000000000"_s, u"11111010000000000"_s};
    for (const QString &c : sinteticas)
        conta(inst, c, u"S"_s, c[0] == u'6' ? u"O"_s : u"P"_s, c[0] == u'1' ? u"F"_s : QString());
    conta(inst, u"11111021000000000"_s, u"A"_s, u"P"_s, u"X"_s, true);   // level 7, its code repeated at level 8
    conta(inst, u"11111021012345678"_s, u"A"_s, u"P"_s, u"X"_s);         // level 11
    conta(inst, u"11111011000000000"_s, u"A"_s, u"P"_s, u"F"_s);         // debits equal to credits
    conta(inst, u"62211000000000000"_s, u"A"_s, u"O"_s, QString());
    conta(inst, u"11111021012345601"_s, u"A"_s, u"P"_s, u"F"_s);         // level 11, no movement in the bimester
    // level-2 code one character too long: the bimester form still takes it at level 2
    conta(inst, u"21000000000000000"_s, u"S"_s, u"P"_s, QString(), false, u"210000000000000000"_s);
    conta(inst, u"20000000000000000"_s, u"S"_s, u"P"_s, QString());
    conta(inst, u"21100000000000000"_s, u"A"_s, u"P"_s, u"F"_s, false, u"210000000000000000"_s);

    const QString banco = u"11111021000000000"_s, nivel11 = u"11111021012345678"_s, caixa = u"11111011000000000"_s,
                  credito = u"62211000000000000"_s, outra11 = u"11111021012345601"_s, passivo = u"21100000000000000"_s;
    linha(inst, 1, u"01.01.2014"_s, banco, u"1000"_s, u"0"_s, 1);
    linha(inst, 1, u"01.01.2014"_s, passivo, u"0"_s, u"1000"_s, 1);
    linha(inst, 1, u"15.01.2014"_s, nivel11, u"300.10"_s, u"0"_s, 8);
    linha(inst, 1, u"15.01.2014"_s, credito, u"0"_s, u"300.10"_s, 8);
    linha(inst, 1, u"20.01.2014"_s, caixa, u"50"_s, u"0"_s, 7);
    linha(inst, 1, u"21.01.2014"_s, caixa, u"0"_s, u"50"_s, 7);
    linha(inst, 1, u"05.02.2014"_s, outra11, u"20"_s, u"20"_s, 7);
    linha(inst, 1, u"10.03.2014"_s, nivel11, u"0"_s, u"80.05"_s, 7);
    linha(inst, 1, u"10.03.2014"_s, passivo, u"80.05"_s, u"0"_s, 30);
    linha(inst, 1, u"11.04.2014"_s, credito, u"12.34"_s, u"0"_s, 31);
    linha(inst, 1, u"12.04.2014"_s, banco, u"0"_s, u"12.34"_s, 4);
    linha(inst, 1, u"30.06.2014"_s, banco, u"7"_s, u"0"_s, QVariant());
    linha(inst, 1, u"30.06.2014"_s, u"99999000000000000"_s, u"7"_s, u"0"_s, 5);  // account missing from the chart
    linha(inst, 1, u"30.06.2014"_s, QString(), u"7"_s, u"0"_s, 5);               // line without account
    linha(inst, 1, u"31.12.2014"_s, credito, u"300.10"_s, u"12.34"_s, 33);
    linha(inst, 1, u"31.12.2014"_s, nivel11, u"500"_s, u"0"_s, 34);
    linha(inst, 1, u"31.12.2014"_s, passivo, u"0"_s, u"500"_s, 34);
    linha(inst, 2, u"01.01.2014"_s, banco, u"200"_s, u"0"_s, 1);
    linha(inst, 2, u"15.03.2014"_s, nivel11, u"40"_s, u"0"_s, 6);
    linha(inst, 2, u"31.12.2014"_s, passivo, u"0"_s, u"240"_s, 34);
}

// Every row as one text, in the statement's order.
QStringList linhas(db::Connection &c, const QString &sql)
{
    QStringList r;
    db::RecordSet rs = c.query(sql);
    for (rs.first(); !rs.eof(); rs.next()) {
        QStringList campos;
        for (int i = 0; i < rs.fieldCount(); ++i)
            campos << rs.fields().at(i).name + u'=' + rs.value(rs.fields().at(i).name).toString();
        r << campos.join(u'|');
    }
    return r;
}

} // namespace

class TstBalanceteVerificacao : public QObject {
    Q_OBJECT
private slots:
    void equivalencia_data();
    void equivalencia();
    void arquivo_data();
    void arquivo();
    void depuracaoGravaAInstrucao();
};

void TstBalanceteVerificacao::equivalencia_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<qint64>("entidade");
    for (int r : {1, 2, 3, 6, 7, 8})
        for (qint64 e : {1, 2})
            QTest::newRow(qPrintable(u"%1, entidade %2"_s.arg(r, 2, 10, QChar(u'0')).arg(e))) << r << e;
}

// The grouped statement returns the court's statement's rows, in its order.
void TstBalanceteVerificacao::equivalencia()
{
    QFETCH(int, referencia);
    QFETCH(qint64, entidade);
    Instalacao inst;
    preenche(inst);
    UmGerador h(inst, Referencia::todas().at(referencia), entidade);
    for (int passo = 1; passo <= balancete::passos(h.parametros); ++passo) {
        for (bool segunda : {false, true}) {
            const QStringList original = linhas(inst.db.connection(), balancete::original(h.parametros, passo, segunda));
            const QStringList agrupada = linhas(inst.db.connection(), balancete::agrupada(h.parametros, passo, segunda));
            QVERIFY(original.size() > 2);
            QCOMPARE(agrupada, original);
        }
    }
}

void TstBalanceteVerificacao::arquivo_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QString>("esperado");
    // first bimester: opening from event 1 only
    QTest::newRow("01") << 1 << u"BalanceteVerificacao/01.xml"_s;
    // second: opening from the months before March, events up to 30
    QTest::newRow("02") << 2 << u"BalanceteVerificacao/02.xml"_s;
    // the closing remittances: types 1 (events up to 33) and 2 (up to 34)
    QTest::newRow("07") << 7 << u"BalanceteVerificacao/07.xml"_s;
    QTest::newRow("08") << 8 << u"BalanceteVerificacao/08.xml"_s;
}

void TstBalanceteVerificacao::arquivo()
{
    QFETCH(int, referencia);
    QFETCH(QString, esperado);
    Instalacao inst;
    preenche(inst);
    UmGerador h(inst, Referencia::todas().at(referencia));
    h.parametros.unidadePadrao = u"0201"_s;
    QCOMPARE(h.gera(arquivoBalanceteVerificacao()), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), QStringList());
    QCOMPARE(h.visao.aguardes, QStringList{u"Aguarde\rPode Demorar!"_s});
    QVERIFY(!h.visao.aguardeAberto);
}

// In debug mode the first statement of the pass is kept, as one line, where
// the suite's support looks for it.
void TstBalanceteVerificacao::depuracaoGravaAInstrucao()
{
    Instalacao inst;
    preenche(inst);
    UmGerador h(inst, Referencia::bimestre(2));
    h.servicos.depuracao = true;
    const QString arquivo = QDir::tempPath() + u"/BALAC_VERIFICACAO_TO.txt"_s;
    QFile::remove(arquivo);
    QVERIFY(!h.gera(arquivoBalanceteVerificacao()).isEmpty());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), balancete::agrupada(h.parametros, 1, false).toUtf8() + "\r\n");
    f.close();
    QFile::remove(arquivo);
}

QTEST_GUILESS_MAIN(TstBalanceteVerificacao)
#include "tst_balanceteverificacao.moc"
