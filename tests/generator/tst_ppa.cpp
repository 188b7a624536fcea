// "Ppa.xml": the plan's targets per unit, programme and project, with the
// changes in force before the fiscal year, and the zero-target check.
#include "files/structure/Ppa.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

QString acao(int cod, int lei, int prog, int empresa, const QString &orgao, const QString &projativ, const QString &tipo,
             const QString &metas, const QString &anos)
{
    return u"INSERT INTO PPA_ACOES (CODACAO, CODLEI, CODPROG, EMPRESA, PODER, ORGAO, UNIDADE, PROJATIV, TIPO_LANC, "
           "META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4) VALUES ("_s
        + QString::number(cod) + u", "_s + QString::number(lei) + u", "_s + QString::number(prog) + u", "_s
        + QString::number(empresa) + u", '1', '"_s + orgao + u"', '01', '"_s + projativ + u"', '"_s + tipo + u"', "_s
        + metas + u", "_s + anos + u")"_s;
}

// The plan law, a change law of 2013 (applied), one in force on 1 January
// (not applied here) and one of June; actions of two entities.
void preenchePlano(Instalacao &inst)
{
    test::executa(inst.db, {
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2001', 'Manutenção do Gabinete', 'Mês')"_s,
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2004', 'Ensino Fundamental', 'Aluno')"_s,
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2005', 'Transporte Escolar', 'Aluno')"_s,
        u"INSERT INTO TABPROJATIV (PROJATIV, NOME, UNIDADE) VALUES ('2003', 'Manutenção da Câmara', 'Mês')"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (1, 'PPA', NULL)"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (2, 'ALT', '01.06.2013')"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (3, 'ALT', '01.01.2014')"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, DTINIALT) VALUES (4, 'ALT', '01.06.2014')"_s,
        u"INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (1, '0001')"_s,
        u"INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (3, '0003')"_s,
        u"INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (2, '0002')"_s,
        // two actions of one unit, programme and project: summed
        acao(1, 1, 1, 1, u"02"_s, u"2001"_s, u"NV"_s, u"10, 20, 30, 40"_s, u"1000, 2000, 3000, 4000"_s),
        acao(2, 1, 1, 1, u"02"_s, u"2001"_s, u"NV"_s, u"1, 1, 1, NULL"_s, u"100.50, 100.50, 100.50, 100.50"_s),
        // targets all zero, amounts all positive: one record, four impeditive lines
        acao(3, 1, 3, 1, u"04"_s, u"2004"_s, u"NV"_s, u"0, 0, 0, 0"_s, u"500, 600, 700, 800"_s),
        // included by the 2013 change law; a target of 12 is written 12.00
        acao(4, 2, 3, 1, u"04"_s, u"2005"_s, u"IN"_s, u"12, 12, 12, 12"_s, u"250, 250, 250, 250"_s),
        // included by the law in force on 1 January and by the June law: not in the plan sent
        acao(5, 3, 3, 1, u"04"_s, u"2004"_s, u"IN"_s, u"5, 5, 5, 5"_s, u"50, 50, 50, 50"_s),
        acao(6, 4, 3, 1, u"05"_s, u"2004"_s, u"IN"_s, u"5, 5, 5, 5"_s, u"50, 50, 50, 50"_s),
        // the chamber's action
        acao(7, 1, 2, 2, u"01"_s, u"2003"_s, u"NV"_s, u"12, 12, 12, 12"_s, u"300, 300, 300, 300"_s),
        // a negative amount with a zero target is not reported; nor a target without an amount
        acao(8, 1, 1, 1, u"03"_s, u"2001"_s, u"NV"_s, u"0, 7, 0, 0"_s, u"-10, 0, 0, 0"_s),
        // changes: the 2013 law's is added, the 1 January and June ones are not
        u"INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4) VALUES (1, 2, 5, 0, 0, 0, 10, 0, 0, 0)"_s,
        u"INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4) VALUES (1, 3, 100, 100, 100, 100, 9000, 9000, 9000, 9000)"_s,
        u"INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4) VALUES (2, 4, 100, 100, 100, 100, 9000, 9000, 9000, 9000)"_s,
    });
}

QString semMeta(int ano)
{
    const QString n = QString::number(ano);
    return u"Ppa.xml|Impeditivo|Programa: 0003 ProjetoAtiv: 2004 - Se o Campo \"Meta\" para o Ano "_s + n
        + u" for Igual a Zero ou Vázio, Não poderá haver Valor no Campo \"Valor\" para o ano "_s + n + u"!, Inválido!!!"_s;
}

} // namespace

class TstPpa : public QObject {
    Q_OBJECT
private slots:
    void plano_data();
    void plano();
};

void TstPpa::plano_data()
{
    QTest::addColumn<qint64>("entidade");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("prefeitura") << qint64(1) << u"Ppa/prefeitura.xml"_s
                                << QStringList{semMeta(1), semMeta(2), semMeta(3), semMeta(4)};
    QTest::newRow("câmara") << qint64(2) << u"Ppa/camara.xml"_s << QStringList();
}

void TstPpa::plano()
{
    QFETCH(qint64, entidade);
    QFETCH(QString, esperado);
    QFETCH(QStringList, log);
    Instalacao inst;
    preenchePlano(inst);
    UmGerador h(inst, Referencia::orcamento(), entidade);
    QCOMPARE(h.gera(arquivoPpa(), u"Orçamento"_s), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
    db::RecordSet rs = h.log.registros();
    if (rs.isActive())
        for (rs.first(); !rs.eof(); rs.next())
            QCOMPARE(rs.text(u"CORRECAO"),
                     u"Entre no Módulo PPA/LDO, em \"Programas PPA\" acesse \"Programas\"> Preencha os Campo Necessários!"_s);
}

QTEST_GUILESS_MAIN(TstPpa)
#include "tst_ppa.moc"
