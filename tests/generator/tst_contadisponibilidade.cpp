// ContaDisponibilidade.xml alone: balances of a bimester from the journal,
// the year's own balances for the closing remittances, the bank and agency
// patterns, the type and classification checks, and the accounts an inner
// join or a bank code with letters used to lose.
#include "files/accounting/ContaDisponibilidade.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::esperado;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

// Entity 1: cash, two banks, an account without type, classification nor
// court link, one whose link is missing from VINCODIGO, one with letters in
// its bank and agency, one without any balance; entity 2: one bank.
void preenche(Instalacao &inst)
{
    auto &db = inst.db;
    db.exec(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, CLASSE, VINCULO_TCE) VALUES ('001', '000', 'LIVRE', 'V', '001000000')"_s);
    db.exec(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, CLASSE, VINCULO_TCE) VALUES ('001', '020', 'MDE', 'V', NULL)"_s);
    db.exec(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, CLASSE, VINCULO_TCE) VALUES ('014', '000', 'SUS', 'V', '005000000')"_s);
    const char *contas[] = {
        "('1001', 'CAIXA', 1, '104', '0654', '311101', '11111010000000000', '1', '1', 500, 800, '001', '000')",
        "('1002', '12345-6', 1, '1', '12-3', '311201', '11111021000000000', '2', '1', 1000, 1500, '014', '000')",
        "('1003', NULL, 1, '001', '1234-5', '311201', '11111021000000000', NULL, NULL, 0, 250.5, '001', '020')",
        "('1004', '777-1', 1, '001', '1234-5', '311201', '11111021000000000', '2', '2', 300, 300, '099', '999')",
        "('1005', '888-2', 1, '0X1', 'AG', '311201', '11111021000000000', '2', '3', 40, 40, '001', '000')",
        "('1006', '999-3', 1, '001', '1234-5', '311201', '11111021000000000', '2', '1', 0, 0, '001', '000')",
        "('2001', '23456-1', 2, '001', '1234-5', '311201', '11111021000000000', '2', '2', 150, 175, '001', '000')",
    };
    for (const char *c : contas)
        db.exec(u"INSERT INTO DESCON (CONTA, CONTA_XML, EMPRESA, BANCO, AGENCIA, BALCO, BALCO_TCE, TIPO_AL, CLASS_AL, SALDOINICIAL, SALDO, VINGRUPO, VINCODIGO) VALUES "_s
                + QString::fromLatin1(c));
    // cash movements: January for most, April for 1003, only December for 1004
    for (const char *c : {"1001", "1002", "1005", "1006", "2001"})
        db.exec(u"INSERT INTO ORDCAI (CONTA, DTLAN, DEBIT, CREDI) VALUES (?, '15.01.2014', 10, 0)"_s, {QString::fromLatin1(c)});
    db.exec(u"INSERT INTO ORDCAI (CONTA, DTLAN, DEBIT, CREDI) VALUES ('1002', '20.01.2014', 0, 5)"_s);
    db.exec(u"INSERT INTO ORDCAI (CONTA, DTLAN, DEBIT, CREDI) VALUES ('1003', '10.04.2014', 7, 0)"_s);
    db.exec(u"INSERT INTO ORDCAI (CONTA, DTLAN, DEBIT, CREDI) VALUES ('1004', '10.12.2014', 7, 0)"_s);
    // journal lines of the bank accounts (the opening line, IE 1, stays out of the bimester balances)
    const struct { int seq; const char *data; const char *balco; const char *conta; const char *deb; const char *cre; int ie; } diario[] = {
        {1, "01.01.2014", "11111021000000000", "1002", "999", "0", 1},
        {2, "10.01.2014", "11111021000000000", "1002", "100", "0", 8},
        {3, "05.03.2014", "11111021000000000", "1002", "0", "30", 7},
        {4, "20.04.2014", "11111021000000000", "1003", "12.25", "0", 8},
        {5, "10.02.2014", "11111010000000000", "1001", "0", "45.10", 7},
        {6, "10.02.2014", "11111021000000000", "1001", "1000", "0", 8}, // another court account: not the cash's
        {7, "12.05.2014", "11111021000000000", "1002", "0", "70", 7},
    };
    for (const auto &l : diario)
        db.exec(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE, CONTA) VALUES (?, 1, ?, ?, ?, ?, ?, ?)"_s,
                {l.seq, QString::fromLatin1(l.data), QString::fromLatin1(l.balco), QString::fromLatin1(l.deb),
                 QString::fromLatin1(l.cre), l.ie, QString::fromLatin1(l.conta)});
}

} // namespace

class TstContaDisponibilidade : public QObject {
    Q_OBJECT
private slots:
    void equivalencia_data();
    void equivalencia();
    void arquivo_data();
    void arquivo();
};

void TstContaDisponibilidade::equivalencia_data()
{
    QTest::addColumn<int>("referencia");
    for (int r : {1, 2, 3, 6, 7, 8})
        QTest::newRow(qPrintable(QString::number(r).rightJustified(2, u'0'))) << r;
}

// The statement the file runs returns the court's statement's rows, in its order.
void TstContaDisponibilidade::equivalencia()
{
    QFETCH(int, referencia);
    Instalacao inst;
    preenche(inst);
    // a line without value and one of the opening on an account the other statement also reads
    inst.db.exec(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE, CONTA) VALUES (50, 1, '03.03.2014', '11111021000000000', 5, NULL, 7, '1005')"_s);
    inst.db.exec(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE, CONTA) VALUES (51, 1, '03.03.2014', '11111021000000000', 5, 1, NULL, '1006')"_s);
    UmGerador h(inst, Referencia::todas().at(referencia));
    h.parametros.unidadePadrao = u"0201"_s;
    const db::RecordSet original = inst.db.query(disponibilidade::original(h.parametros));
    const db::RecordSet agrupada = inst.db.query(disponibilidade::agrupada(h.parametros));
    QVERIFY(original.recordCount() >= 3);
    QCOMPARE(agrupada.fields().size(), original.fields().size());
    for (int c = 0; c < original.fields().size(); ++c)
        QCOMPARE(agrupada.fields().at(c).name, original.fields().at(c).name);
    QCOMPARE(agrupada.recordCount(), original.recordCount());
    for (int l = 0; l < original.recordCount(); ++l)
        for (int c = 0; c < original.fields().size(); ++c)
            QCOMPARE(agrupada.at(l, c).toString(), original.at(l, c).toString());
}

void TstContaDisponibilidade::arquivo_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");
    const QString d = u"ContaDisponibilidade.xml|Impeditivo|"_s;
    const QStringList comuns{
        d + u"Banco da Conta Bancária não numérico (0X1), gravados só os seus dígitos (Conta: 888-2)"_s,
        d + u"Agência da Conta Bancária sem dígitos (AG), gravada como 00000 (Conta: 888-2)"_s,
    };
    const QStringList semTipo{
        d + u"Tipo (TCE) da Conta Bancária não Informado (Conta: 1003)"_s,
        d + u"Classificação (TCE) da Conta Bancária não Informado (Conta: 1003)"_s,
    };
    const QStringList semVinculo{
        d + u"Vínculo da Conta Bancária não cadastrado, gravado com o recurso 001000000 (Conta: 777-1)"_s,
    };
    // First bimester: the opening balance is the initial balance alone; 1003
    // and 1004 move later, 1006 has no balance at all.
    QTest::newRow("01") << 1 << u"ContaDisponibilidade/01.xml"_s << comuns;
    // Second: the journal up to February, then up to April; 1003 comes in.
    QTest::newRow("02") << 2 << u"ContaDisponibilidade/02.xml"_s << QStringList(semTipo + comuns);
    // Closing remittances: the year's own balances; 1004 moved in December.
    QTest::newRow("07") << 7 << u"ContaDisponibilidade/07.xml"_s << QStringList(semTipo + semVinculo + comuns);
    QTest::newRow("08") << 8 << u"ContaDisponibilidade/08.xml"_s << QStringList(semTipo + semVinculo + comuns);
}

void TstContaDisponibilidade::arquivo()
{
    QFETCH(int, referencia);
    QFETCH(QString, esperado);
    QFETCH(QStringList, log);
    Instalacao inst;
    preenche(inst);
    UmGerador h(inst, Referencia::todas().at(referencia));
    h.parametros.unidadePadrao = u"0201"_s;
    QCOMPARE(h.gera(arquivoContaDisponibilidade()), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
    db::RecordSet rs = h.log.registros();
    for (rs.first(); !rs.eof(); rs.next()) {
        if (rs.text(u"PROBLEMA").startsWith(u"Tipo"_s) || rs.text(u"PROBLEMA").startsWith(u"Classifica"_s))
            QCOMPARE(rs.text(u"CORRECAO"), u"Clique no botão \"Tipo Conta Banc.\" no Módulo Gerador e informe!!!"_s);
    }
    QCOMPARE(h.visao.aguardes, QStringList{u"Aguarde\rCarregando Registros..."_s});
}

QTEST_GUILESS_MAIN(TstContaDisponibilidade)
#include "tst_contadisponibilidade.moc"
