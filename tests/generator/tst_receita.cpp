// Receita.xml after the revenue-heading file of the same run: headings at
// every level, the deduction headings of an entity of type 1, the months of
// the period, the problems logged, and the deduction list read from the run's
// memory even when the file on disk is replaced.
#include "files/execution/Receita.h"
#include "files/structure/ContaReceita.h"
#include "tests/generator/MunicipioReceitas.h"
#include "tests/generator/UmGerador.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

QByteArray esperado(const QString &nome) { return test::esperadoReceitas(nome); }

// The revenue-heading file, then Receita.xml, in one run as the driver calls them.
QByteArray cadeia(UmGerador &h)
{
    return test::aposContaReceita(h, arquivoReceita(), u"02º Bimestre"_s);
}

// The record of a heading, as "month=value" of the months not 0.00.
QString meses(UmGerador &h, const QString &conta)
{
    db::RecordSet &rs = h.conjuntos.conjunto(u"Receita"_s);
    rs.clearFilter();
    if (!rs.locate(u"idContaReceitaOrcamentaria", db::Value(conta)))
        return u"ausente"_s;
    QStringList r;
    for (int i = 5; i <= 16; ++i) {
        if (rs.value(i).toString() != u"0.00")
            r << QString::number(i - 4) + u'=' + rs.value(i).toString();
    }
    return r.join(u' ');
}

} // namespace

class TstReceita : public QObject {
    Q_OBJECT
private slots:
    void bimestre_data();
    void bimestre();
    void listaDaMemoria();
    void entidadeSemDeducoes();
    void deducaoVaziaNaoApagaMes();
    void valoresConcorrentes();
};

void TstReceita::bimestre_data()
{
    QTest::addColumn<int>("bimestre");
    QTest::addColumn<QStringList>("log");
    const QString semRetencao = u"Receita.xml|Impeditivo|Lançamento da Receita de Dedução com Problema, Nº Lanc. 12, "
                                "sem informação de Retenção da Ficha de Receita!!!"_s;
    const auto semReceita = [](const char *mes) -> QString {
        return u"Receita.xml|Impeditivo|Ficha de Receita 108: 1 lançamento(s) da Receita até o mês "_s + QString::fromLatin1(mes)
            + u" (valor 99,00) ficam fora do arquivo Receita.xml: a receita \"1999.99.00.00.00.00.00.00\" da ficha não "
              "está no cadastro de Receitas!!!"_s;
    };
    const auto semCodigo = [](const char *mes) -> QString {
        return u"Receita.xml|Impeditivo|Ficha de Dedução 111: 1 lançamento(s) da Receita de Dedução até o mês "_s
            + QString::fromLatin1(mes) + u" (valor -30,00) ficam fora do arquivo Receita.xml: a ficha não tem o código do TCE!!!"_s;
    };
    const QString r9000 = u"Receita.xml|Impeditivo|A Receita 9000.00.00.00.00.00.00.00 tem 1 lançamento(s) no período "
                          "(valor 8,00), mas as receitas que começam por 9000 ficam fora do arquivo Receita.xml, embora "
                          "o arquivo ContaReceitaOrcamentaria.xml as liste."_s;
    const QString r9999 = u"Receita.xml|Impeditivo|A Receita 9999990000000000 está no arquivo Receita.xml, mas o arquivo "
                          "ContaReceitaOrcamentaria.xml não traz o seu registro."_s;
    QTest::newRow("01") << 1 << QStringList{semCodigo("02"), r9000, r9999};
    QTest::newRow("02") << 2 << QStringList{semRetencao, semReceita("04"), semCodigo("04"), r9000, r9999};
}

void TstReceita::bimestre()
{
    QFETCH(int, bimestre);
    QFETCH(QStringList, log);
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador h(inst, Referencia::bimestre(bimestre));
    const QString nome = u"Receita_0"_s + QString::number(bimestre) + u".xml"_s;
    const QByteArray obtido = cadeia(h);
    test::guardaSeDiferente(obtido, esperado(nome), nome);
    QCOMPARE(obtido, esperado(nome));
    QCOMPARE(h.linhasLog(), log);
    // the count shown is taken before the headings without revenue are left out
    const int gravados = int(obtido.count("<Receita>"));
    QVERIFY(h.visao.linhas.last().registros > gravados);
    QCOMPARE(h.visao.linhas.last().tipo, u"02º Bimestre"_s);
}

// The deduction list comes from the run's memory: another workstation
// replacing RECEITAS_9_TO.XML between the two files changes nothing, and a
// second run gives the same bytes.
void TstReceita::listaDaMemoria()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador primeira(inst, Referencia::bimestre(2));
    const QByteArray antes = cadeia(primeira);

    UmGerador segunda(inst, Referencia::bimestre(2));
    segunda.parametros.unidadePadrao = u"0201"_s;
    segunda.gera(arquivoContaReceita());
    segunda.estado.produzidos.insert(Produto::ListaReceitas);
    segunda.estado.produzidos.insert(Produto::ListaDeducoes);
    // another run writes its own list meanwhile
    test::gravaTabelaTce(inst.base + u"TABDEF/RECEITAS_9_TO.XML"_s,
                         {{u"9100000000000000"_s, u"OUTRA LISTA"_s, u"A"_s, u"02"_s}});
    QCOMPARE(segunda.gera(arquivoReceita()), antes);

    QFile::remove(inst.base + u"TABDEF/RECEITAS_9_TO.XML"_s);
    UmGerador terceira(inst, Referencia::bimestre(2));
    QCOMPARE(cadeia(terceira), antes);
}

// An entity that is not of type 1: no deduction headings, its own revenue only.
void TstReceita::entidadeSemDeducoes()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador h(inst, Referencia::bimestre(2), 2);
    const QByteArray bytes = cadeia(h);
    QCOMPARE(int(bytes.count("<Receita>")), 5); // 1000, 1100, 1110, 1112, 1112.02
    QCOMPARE(meses(h, u"1112020000000000"_s), u"1=70.00 3=20.00"_s);
    QCOMPARE(meses(h, u"9171010200000000"_s), u"ausente"_s);
    QVERIFY(bytes.contains("<idUnidadeOrcamentaria>0201</idUnidadeOrcamentaria>"));
    // entry 12, on a "95" line of entity 1 without its deduction line, is not this entity's problem
    QCOMPARE(h.linhasLog(), QStringList());
}

// A deduction heading without deduction entries in a month keeps what its
// own entries gave that month; with deduction entries the deduction sum
// replaces the month.
void TstReceita::deducaoVaziaNaoApagaMes()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador h(inst, Referencia::bimestre(2));
    cadeia(h);
    // restitutions of IPTU booked on the heading itself; no deduction line has its code
    QCOMPARE(meses(h, u"9112020000000000"_s), u"1=-5.00 4=-7.00"_s);
    // 91: the deduction lines (FPM, court code 9171...) replace January, February and April;
    // March has only an entry without its deduction line, so the heading's own 0.00 stays
    QCOMPARE(meses(h, u"9100000000000000"_s), u"1=200.00 2=200.00 4=160.00"_s);
    QCOMPARE(meses(h, u"9171010200000000"_s), u"1=200.00 2=200.00 4=160.00"_s);
}

// Two headings of one level that lead to one code with different amounts:
// the statement's order decides which comes last, and it is logged.
void TstReceita::valoresConcorrentes()
{
    Instalacao inst;
    inst.db.exec(u"UPDATE TABEMPRESA SET TIPO = 8"_s);
    for (const char *sql : {
             "INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) VALUES ('1113.05.00.00.00.00.00.00', '1113.05.00.00.00.00.00.00', 'ISS', 'S', 5, 'S', 'S')",
             // local, under a synthetic heading: its own code counts
             "INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) VALUES ('1113.05.00.01.00.00.00.00', '1113.05.00.00.00.00.00.00', 'ISS FIXO', 'A', 7, 'S', 'N')",
             // imported, whose origin code is that local heading's code
             "INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) VALUES ('1113.05.00.01.00.00.00.09', '1113.05.00.01.00.00.00.00', 'ISS FIXO TCE', 'A', 7, 'S', 'S')",
             "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (1, 1, '1113.05.00.01.00.00.00.00', 'N')",
             "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (2, 1, '1113.05.00.01.00.00.00.09', 'N')",
             "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (1, 1, '10.01.2014', 100.00)",
             "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (2, 2, '10.01.2014', 30.00)",
         })
        inst.db.exec(QString::fromLatin1(sql));
    UmGerador h(inst, Referencia::bimestre(1));
    cadeia(h);
    QCOMPARE(meses(h, u"1113050001000000"_s), u"1=130.00"_s);
    QCOMPARE(h.linhasLog(),
             QStringList{u"Receita.xml|Indicativo|A Receita 1113050001000000 recebe valores diferentes no mês 01 (nível 7): "
                         "30.00 e 130.00; o arquivo leva o último, 130.00."_s});
}

QTEST_GUILESS_MAIN(TstReceita)
#include "tst_receita.moc"
