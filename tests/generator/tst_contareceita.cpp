// ContaReceitaOrcamentaria.xml alone: the headings of the database and the
// court's 917 headings, the lists it leaves in the run's state, the
// deduction file written whole, and its problems.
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

QByteArray esperado(const QString &nome)
{
    return test::esperadoReceitas(nome);
}

QString listaDeducoes(const Instalacao &inst)
{
    return inst.base + u"TABDEF/RECEITAS_9_TO.XML"_s;
}

// "CODIGO|DESCRICAO|TIPO|NIVEL" of every row.
QStringList linhas(db::RecordSet rs)
{
    QStringList r;
    for (rs.first(); !rs.eof(); rs.next())
        r << rs.text(u"CODIGO") + u'|' + rs.text(u"DESCRICAO") + u'|' + rs.text(u"TIPO") + u'|' + rs.text(u"NIVEL");
    return r;
}

} // namespace

class TstContaReceita : public QObject {
    Q_OBJECT
private slots:
    void arquivo_data();
    void arquivo();
    void listasDaExecucao();
    void semRubricas();
    void codigoVazio();
    void nomesConcorrentes();
    void canceladoNaoTocaListaDeducoes();
};

void TstContaReceita::arquivo_data()
{
    QTest::addColumn<int>("referencia");
    QTest::newRow("00") << 0;
    QTest::newRow("02") << 2;
    QTest::newRow("08") << 8;
}

// The same file for every reference: the database's headings (9999, 95, sent
// and invalid ones left out), then the court's 917 headings with their level padded.
void TstContaReceita::arquivo()
{
    QFETCH(int, referencia);
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador h(inst, Referencia::todas().at(referencia));
    const QByteArray obtido = h.gera(arquivoContaReceita());
    test::guardaSeDiferente(obtido, esperado(u"ContaReceitaOrcamentaria.xml"_s), u"ContaReceitaOrcamentaria.xml"_s);
    QCOMPARE(obtido, esperado(u"ContaReceitaOrcamentaria.xml"_s));
    QCOMPARE(h.linhasLog(), QStringList());
    QCOMPARE(h.visao.linhas.size(), 1);
    // the database rows come as fetched: a busy bar that advances per row
    QVERIFY(h.visao.linhas[0].barraOcupada);
    QCOMPARE(h.visao.linhas[0].avancos, 30);
    QCOMPARE(h.visao.linhas[0].registros, 30);
}

// The heading list and the deduction list stay in the run's state; the
// deduction file holds the same rows.
void TstContaReceita::listasDaExecucao()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador h(inst, Referencia::bimestre(2));
    h.gera(arquivoContaReceita());
    const QStringList deducoes = {
        u"9000000000000000|Deducoes da Receita|S|01"_s,
        u"9100000000000000|Deducoes da Receita Corrente|S|02"_s,
        u"9110000000000000|Deducoes da Receita Tributaria|S|03"_s,
        u"9112000000000000|Deducoes de Impostos sobre o Patrimonio|S|04"_s,
        u"9112020000000000|Restituicoes de IPTU|A|05"_s,
        u"9171000000000000|Deducao de Receita para a Formacao do FUNDEB - Uniao|S|04"_s,
        u"9171010000000000|Deducao da Participacao na Receita da Uniao|S|05"_s,
        u"9171010200000000|Deducao da Cota-Parte do FPM|A|06"_s,
        u"9172010100000000|Deducao da Cota-Parte do ICMS|A|06"_s,
    };
    QCOMPARE(linhas(h.estado.cdsContas9), deducoes);
    db::RecordSet arquivo;
    arquivo.loadFromFile(listaDeducoes(inst));
    arquivo.open();
    QCOMPARE(linhas(arquivo), deducoes);

    // cdsVer: every effective code (cut to 22) with its kind, 9999 and 95 included
    db::RecordSet &ver = h.estado.cdsVer;
    QVERIFY(ver.isActive());
    QStringList codigos;
    for (ver.first(); !ver.eof(); ver.next())
        codigos << ver.text(u"CODRE") + u' ' + ver.text(u"TIPO");
    QVERIFY(codigos.contains(u"1112.02.00.00.00.00.00 A"_s));
    QVERIFY(codigos.contains(u"1722.01.01.05.01.02.03 A"_s));
    QVERIFY(codigos.contains(u"9999.99.00.00.00.00.00 A"_s));
    QVERIFY(!codigos.contains(u"1300.00.00.00.00.00.00 S"_s)); // already sent
    QVERIFY(!codigos.contains(u"1200.00.00.00.00.00.00 S"_s)); // invalid
    QCOMPARE(codigos.size(), 27);
}

// No heading in the database: the court's 917 headings alone, in the file and in the list.
void TstContaReceita::semRubricas()
{
    Instalacao inst;
    test::gravaTabelaTce(inst.tabelaReceitas);
    UmGerador h(inst, Referencia::bimestre(1));
    const QByteArray bytes = h.gera(arquivoContaReceita());
    QCOMPARE(int(bytes.count("<ContaReceitaOrcamentaria>")), 4);
    QVERIFY(bytes.contains("<idContaReceitaOrcamentaria>9171010200000000</idContaReceitaOrcamentaria>\r\n"
                           "<nome>Deducao da Cota-Parte do FPM</nome>\r\n<tipoNivel>A</tipoNivel>\r\n"
                           "<numeroNivel>06</numeroNivel>\r\n"));
    QVERIFY(!bytes.contains("9999000000000000"));
    QVERIFY(!bytes.contains("1112020000000000"));
    QCOMPARE(h.estado.cdsContas9.recordCount(), 4);
    QCOMPARE(h.visao.linhas[0].registros, 4);
}

// A heading whose effective code is empty (imported without origin): logged, written all the same.
void TstContaReceita::codigoVazio()
{
    Instalacao inst;
    inst.db.exec(u"INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) "
                 "VALUES ('1000.00.00.00.00.00.00.00', NULL, 'Receitas Correntes', 'S', 1, 'S', 'S')"_s);
    UmGerador h(inst, Referencia::bimestre(1));
    const QByteArray bytes = h.gera(arquivoContaReceita());
    QVERIFY(bytes.contains("<ContaReceitaOrcamentaria>\r\n<idContaReceitaOrcamentaria>0</idContaReceitaOrcamentaria>\r\n"
                           "<nome></nome>\r\n<tipoNivel></tipoNivel>\r\n<numeroNivel></numeroNivel>\r\n"));
    QCOMPARE(h.linhasLog(), QStringList{u"ContaReceitaOrcamentaria.xml|Impeditivo|Código da Receitas  não pode ser vazio!!!"_s});
    db::RecordSet log = h.log.registros();
    log.first();
    QCOMPARE(log.text(u"CORRECAO"), u"Acesse o Menu Parametros, Opção Receitas de Dedução e efetue o relacionamento."_s);
}

// Two valid headings sharing their first 22 characters under different
// names: the first in code order names the record, whatever order they were
// stored in, and the choice is logged.
void TstContaReceita::nomesConcorrentes()
{
    Instalacao inst;
    for (const char *sql : {
             "INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) VALUES ('1112.02.00.00.00.00.00.05', '1112.02.00.00.00.00.00.05', 'NOME B', 'A', 5, 'S', 'S')",
             "INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) VALUES ('1112.02.00.00.00.00.00.01', '1112.02.00.00.00.00.00.01', 'NOME A', 'A', 5, 'S', 'S')",
             "INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) VALUES ('1112.02.00.00.00.00.00.03', '1112.02.00.00.00.00.00.03', 'NOME C', 'A', 5, 'N', 'S')",
         })
        inst.db.exec(QString::fromLatin1(sql));
    UmGerador h(inst, Referencia::bimestre(1));
    const QByteArray bytes = h.gera(arquivoContaReceita());
    QCOMPARE(int(bytes.count("<nome>NOME A</nome>")), 1);
    QVERIFY(!bytes.contains("NOME B"));
    QCOMPARE(h.linhasLog(),
             QStringList{u"ContaReceitaOrcamentaria.xml|Indicativo|Receitas válidas com o código 1112.02.00.00.00.00.00 têm "
                         "nomes diferentes; o arquivo leva o nome da primeira delas em ordem de código."_s});
}

// "Cancelar" during the 917 rows: the file is left unfinished and the
// deduction file on disk is not touched.
void TstContaReceita::canceladoNaoTocaListaDeducoes()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    QFile antes(listaDeducoes(inst));
    QVERIFY(antes.open(QIODevice::WriteOnly));
    antes.write("conteudo de outra estacao");
    antes.close();
    UmGerador h(inst, Referencia::bimestre(1));
    h.visao.aoProcessar = [&] {
        if (!h.visao.linhas.isEmpty() && h.visao.linhas[0].avancos >= 28)
            h.cancel.ativa();
    };
    QCOMPARE(h.gera(arquivoContaReceita()), QByteArray());
    QFile depois(listaDeducoes(inst));
    QVERIFY(depois.open(QIODevice::ReadOnly));
    QCOMPARE(depois.readAll(), QByteArray("conteudo de outra estacao"));
    QVERIFY(!h.visao.linhas[0].preenchida);
}

QTEST_GUILESS_MAIN(TstContaReceita)
#include "tst_contareceita.moc"
