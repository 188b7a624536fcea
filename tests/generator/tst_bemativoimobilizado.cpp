// BemAtivoImobilizado.xml alone: kinds of movement, the commitment number,
// the percentage, the entity filter of the 7th remittance, and the checks on
// the administrative unit (the one on its entity now finds its rows).
#include "files/accounting/BemAtivoImobilizado.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

void preenche(Instalacao &inst)
{
    auto &db = inst.db;
    // units: entity 1 complete; without entity; entity 2 without organ
    db.exec(u"INSERT INTO PT_CADPATD (CODIGO_DES, EMPRESA_DES, PODER_DES, ORGAO_DES, UNIDADE_DES) VALUES (1, 1, '1', '02', '01')"_s);
    db.exec(u"INSERT INTO PT_CADPATD (CODIGO_DES, EMPRESA_DES, PODER_DES, ORGAO_DES, UNIDADE_DES) VALUES (2, NULL, '1', '03', '01')"_s);
    db.exec(u"INSERT INTO PT_CADPATD (CODIGO_DES, EMPRESA_DES, PODER_DES, ORGAO_DES, UNIDADE_DES) VALUES (3, 2, '2', NULL, '01')"_s);
    db.exec(u"INSERT INTO PT_CADPATS (CODIGO_SET, NOSET_SET, CODIGO_DES_SET) VALUES (10, 'ALMOXARIFADO CENTRAL', 1)"_s);
    db.exec(u"INSERT INTO PT_CADPATS (CODIGO_SET, NOSET_SET, CODIGO_DES_SET) VALUES (20, 'SETOR SEM ENTIDADE', 2)"_s);
    db.exec(u"INSERT INTO PT_CADPATS (CODIGO_SET, NOSET_SET, CODIGO_DES_SET) VALUES (30, 'SECRETARIA DA CÂMARA', 3)"_s);
    db.exec(u"INSERT INTO PT_CADPAT (CODIGO_PAT, CODIGO_GRU_PAT, CHAPA_PAT, DISCR_PAT) VALUES (1, '00052', '000123', 'COMPUTADOR DESKTOP & MONITOR')"_s);
    db.exec(u"INSERT INTO PT_CADPAT (CODIGO_PAT, CODIGO_GRU_PAT, CHAPA_PAT, DISCR_PAT) VALUES (2, '00052', '000124', 'MESA DE ESCRITÓRIO')"_s);
    db.exec(u"INSERT INTO PT_CADPAT (CODIGO_PAT, CODIGO_GRU_PAT, CHAPA_PAT, DISCR_PAT) VALUES (3, '00052', '000125', 'CADEIRA GIRATÓRIA')"_s);
    db.exec(u"INSERT INTO PT_CADPAT (CODIGO_PAT, CODIGO_GRU_PAT, CHAPA_PAT, DISCR_PAT) VALUES (4, '00061', '000001', 'ARMÁRIO DE AÇO')"_s);
    db.exec(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '02', '01', 'N')"_s);
    // commitments: asset 1 has two, the lowest CODIGO_PTE (201, March) counts; asset 2 one of 2013
    db.exec(u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM) VALUES (200, 1, 77, '02.05.2014', 10, 'OR')"_s);
    db.exec(u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM) VALUES (201, 1, 123, '10.03.2014', 10, 'OR')"_s);
    db.exec(u"INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM) VALUES (202, 1, 5, '11.11.2013', 10, 'OR')"_s);
    db.exec(u"INSERT INTO PT_CADPAT_EMPEN (CODIGO_PTE, CODIGO_PAT_PTE, PKEMP_PTE) VALUES (5, 1, 200)"_s);
    db.exec(u"INSERT INTO PT_CADPAT_EMPEN (CODIGO_PTE, CODIGO_PAT_PTE, PKEMP_PTE) VALUES (3, 1, 201)"_s);
    db.exec(u"INSERT INTO PT_CADPAT_EMPEN (CODIGO_PTE, CODIGO_PAT_PTE, PKEMP_PTE) VALUES (4, 2, 202)"_s);
    const char *movimentos[] = {
        "(1, 10, '12311010000000000', '15.03.2014', 2500, NULL, 'A', NULL)",   // acquisition: "01", percentage "0"
        "(1, 10, '12311010000000000', '30.06.2014', 20.83, 0.83, 'R', 'S')",  // depreciation: "02"
        "(2, 10, '12311010000000000', '01.07.2014', 150, 10, 'R', NULL)",     // revaluation without mark: "06"
        "(2, 10, '12311010000000000', '01.09.2014', 400, 0, 'B', 'N')",       // write-off: "11"
        "(3, 20, '12311010000000000', '01.04.2014', 300, NULL, 'A', NULL)",   // unit without entity
        "(4, 30, '12311010000000000', '02.04.2014', 50, 0, 'R', 'N')",        // entity 2, unit without organ
        "(1, 10, '12311010000000000', '31.12.2013', 99, NULL, 'A', NULL)",    // last year
        "(1, 10, '12311010000000000', '01.08.2014', 99, NULL, 'X', NULL)",    // not a movement of the file
    };
    for (const char *m : movimentos)
        db.exec(u"INSERT INTO PT_MOVBEM (CODIGO_PAT_MOV, CODIGO_SET_MOV, CODIGO_CPL_MOV, DATA_MOV, VALOR_MOV, PERCENTUAL_MOV, TIPO_MOV, DEPRECIACAO_MOV) VALUES "_s
                + QString::fromLatin1(m));
}

} // namespace

class TstBemAtivoImobilizado : public QObject {
    Q_OBJECT
private slots:
    void arquivo_data();
    void arquivo();
};

void TstBemAtivoImobilizado::arquivo_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");
    const QString b = u"BemAtivoImobilizado.xml|Impeditivo|"_s;
    const QString semEntidade = b + u"CAMPO PODER DA UNIDADE DO PATRIMONIO NÃO INFORMADO (UNIDADE: 2)"_s;
    const QString semOrgao = b + u"CAMPO ORGÃO/UNIDADE DA UNIDADE DO PATRIMONIO NÃO INFORMADO (UNIDADE: 3)"_s;
    // The 7th: the entity's movements; the one of a unit without entity is logged, not written.
    QTest::newRow("07") << 7 << u"BemAtivoImobilizado/07.xml"_s << QStringList{semEntidade};
    // The 8th: every movement, each unit's problem logged once per movement.
    QTest::newRow("08") << 8 << u"BemAtivoImobilizado/08.xml"_s << QStringList{semEntidade, semOrgao};
}

void TstBemAtivoImobilizado::arquivo()
{
    QFETCH(int, referencia);
    QFETCH(QString, esperado);
    QFETCH(QStringList, log);
    Instalacao inst;
    preenche(inst);
    UmGerador h(inst, Referencia::todas().at(referencia));
    QCOMPARE(h.gera(arquivoBemAtivoImobilizado()), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
    db::RecordSet rs = h.log.registros();
    for (rs.first(); !rs.eof(); rs.next())
        QCOMPARE(rs.text(u"CORRECAO"), u"CORRIJA NO MÓDULO PATRIMONIO, TABELAS, UNIDADES"_s);
}

QTEST_GUILESS_MAIN(TstBemAtivoImobilizado)
#include "tst_bemativoimobilizado.moc"
