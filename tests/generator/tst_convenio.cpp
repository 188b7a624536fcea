// "Convenio.xml", "DividaConsolidada.xml" and "Precatorio.xml", each run alone.
#include "files/structure/Convenio.h"
#include "files/structure/DividaConsolidada.h"
#include "files/structure/Precatorio.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

// Builds one INSERT into CADCONV. VINCODIGO is always '000', and the publication and due dates are
// fixed. The number and the group are quoted as text. The value and the counterpart are spliced in
// unquoted, so they must be numeric literals such as "1800000.00" or "-10". The counterpart is "0"
// unless given.
QString convenio(int cod, const QString &numero, int empresa, int codif, const QString &grupo, int tipo,
                 const QString &data, const QString &valor, const QString &contrapartida = u"0"_s)
{
    return u"INSERT INTO CADCONV (CONVENIO, NUMCONV, EMPRESA, CODIF, VINGRUPO, VINCODIGO, TIPO, DATA, DTPUB, DTVENC, VALOR, "
           "VALORCONTRAPARTIDA) VALUES ("_s
        + QString::number(cod) + u", '"_s + numero + u"', "_s + QString::number(empresa) + u", "_s + QString::number(codif)
        + u", '"_s + grupo + u"', '000', "_s + QString::number(tipo) + u", '"_s + data + u"', '20.03.2014', '31.12.2015', "_s
        + valor + u", "_s + contrapartida + u")"_s;
}

// Agreements of the prefecture in March and April, November, January and the
// year before; one of the chamber; and the faults: a value of zero or below,
// a partner and a link the inner joins lose, a link without its court code.
void preencheConvenios(Instalacao &inst)
{
    // Two creditors, 1 and 2, and three link groups: 091, 092, and 099, whose court code is empty.
    // Agreement 14 names creditor 77 and agreement 15 names group 095, and neither exists, so the
    // inner joins drop them; these are the first two log lines of row "02". Agreements 12 and 13
    // carry zero and -10. Agreement 17 belongs to entity 2. Agreements 18, 19 and 20 fall in 2013,
    // November and January.
    test::executa(inst.db, {
        u"INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME) VALUES (1, '01', '01.234.567/0001-89', 'FUNDO NACIONAL DE DESENVOLVIMENTO DA EDUCACAO')"_s,
        u"INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME) VALUES (2, '02', '127.443.792-04', 'MARIA DA CONCEICAO')"_s,
        u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('091', '000', '008000000')"_s,
        u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('092', '000', '008100000')"_s,
        u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('099', '000', '')"_s,
        convenio(10, u"001/2014"_s, 1, 1, u"091"_s, 1, u"12.03.2014"_s, u"1800000.00"_s, u"90000.00"_s),
        convenio(11, u"002/2014"_s, 1, 2, u"092"_s, 5, u"06.04.2014"_s, u"900000.50"_s),
        convenio(12, u"003/2014"_s, 1, 1, u"091"_s, 1, u"07.04.2014"_s, u"0"_s),
        convenio(13, u"004/2014"_s, 1, 1, u"091"_s, 1, u"08.04.2014"_s, u"-10"_s),
        convenio(14, u"005/2014"_s, 1, 77, u"091"_s, 2, u"10.03.2014"_s, u"100"_s),
        convenio(15, u"006/2014"_s, 1, 1, u"095"_s, 3, u"11.03.2014"_s, u"200"_s),
        convenio(16, u"007/2014"_s, 1, 1, u"099"_s, 8, u"12.03.2014"_s, u"50.25"_s),
        convenio(17, u"008/2014"_s, 2, 1, u"091"_s, 1, u"13.03.2014"_s, u"300"_s),
        convenio(18, u"009/2013"_s, 1, 1, u"091"_s, 1, u"10.03.2013"_s, u"400"_s),
        convenio(19, u"010/2014"_s, 1, 2, u"092"_s, 4, u"15.11.2014"_s, u"75000"_s, u"1500.5"_s),
        convenio(20, u"011/2014"_s, 1, 1, u"091"_s, 1, u"20.01.2014"_s, u"1234.56"_s),
    });
}

} // namespace

class TstConvenio : public QObject {
    Q_OBJECT
private slots:
    void convenios_data();
    void convenios();
    void orcamentoSemConvenios();
    void semRegistros_data();
    void semRegistros();
};

// Each row gives an index into Referencia::todas(), the expected file and the log lines in the
// order linhasLog returns them; an empty list means nothing may be logged.
void TstConvenio::convenios_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");
    // March and April: the two agreements with a value, the one with an empty court code; the lost ones logged.
    QTest::newRow("02") << 2 << u"Convenio/02.xml"_s
        << QStringList{
               u"Convenio.xml|Impeditivo|Convênio 005/2014 (Cod:14) com Fornecedor (Cod:77) não cadastrado: o convênio não foi enviado!!!"_s,
               u"Convenio.xml|Impeditivo|Convênio 006/2014 (Cod:15) com Vinculo 095.000 não cadastrado: o convênio não foi enviado!!!"_s,
               u"Convenio.xml|Impeditivo|Vinculo 099.000 sem informação do vinculo do VED-EV!!!"_s};
    // The closing remittances take November and December.
    QTest::newRow("07") << 7 << u"Convenio/07.xml"_s << QStringList();
    // Rows "07" and "08" share one expected file, so both closing references must pick the same
    // agreements from this fixture.
    QTest::newRow("08") << 8 << u"Convenio/07.xml"_s << QStringList();
    QTest::newRow("01") << 1 << u"Convenio/01.xml"_s << QStringList();
}

void TstConvenio::convenios()
{
    QFETCH(int, referencia);
    QFETCH(QString, esperado);
    QFETCH(QStringList, log);
    Instalacao inst;
    preencheConvenios(inst);
    UmGerador h(inst, Referencia::todas().at(referencia));
    QCOMPARE(h.gera(arquivoConvenio()), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
}

// The budget's period is its first day: no agreement, and no statement with empty months.
void TstConvenio::orcamentoSemConvenios()
{
    Instalacao inst;
    preencheConvenios(inst);
    // Moves every agreement to 1 January 2014, the day that stands for the budget's period, so any
    // statement that matched that day would show up here.
    inst.db.exec(u"UPDATE CADCONV SET DATA = '01.01.2014'"_s);
    UmGerador h(inst, Referencia::orcamento());
    QCOMPARE(h.gera(arquivoConvenio()), test::esperado(u"00/Convenio.xml"_s));
    QVERIFY(h.linhasLog().isEmpty());
    QCOMPARE(h.visao.linhas[0].status, u"Arquivo sem Registros"_s);
    // Besides the empty file, the definition must build no statement at all for the budget
    // reference, not merely statements that return nothing.
    QVERIFY(arquivoConvenio().todasInstrucoes(h.parametros).isEmpty());
}

void TstConvenio::semRegistros_data()
{
    QTest::addColumn<int>("referencia");
    // One row per reference, named by its code. The value is the reference's number, which
    // semRegistros then uses as an index into todas().
    for (const Referencia &r : Referencia::todas())
        QTest::newRow(qPrintable(r.codigo())) << r.numero();
}

// Always the header and an empty "Sicap", whatever the database holds.
void TstConvenio::semRegistros()
{
    QFETCH(int, referencia);
    Instalacao inst;
    preencheConvenios(inst);
    // A new UmGerador for each definition, so the view's status and its general advance count
    // belong to that one file; the count must be exactly 1.
    for (const DefinicaoArquivo *d : {&arquivoDividaConsolidada(), &arquivoPrecatorio()}) {
        UmGerador h(inst, Referencia::todas().at(referencia));
        // The empty file is compared byte for byte: the ISO-8859-1 declaration, CRLF line ends and
        // an empty Sicap element, with the agreements in the database ignored.
        QCOMPARE(h.gera(*d), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n</Sicap>\r\n"));
        QCOMPARE(h.visao.linhas[0].status, u"Arquivo sem Registros"_s);
        QCOMPARE(h.visao.avancosGerais, 1);
    }
}

QTEST_GUILESS_MAIN(TstConvenio)
#include "tst_convenio.moc"
