// LoaReceita.xml and LoaDespesa.xml of the budget remittance: the budgeted
// revenue at every level after the revenue-heading file of the same run, the
// deductions of an entity of type 1, the twelfths of the expense budget, and
// the budget lines the statements' inner joins would drop in silence.
#include "files/structure/ContaReceita.h"
#include "files/structure/LoaDespesa.h"
#include "files/structure/LoaReceita.h"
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

QByteArray receita(UmGerador &h)
{
    return test::aposContaReceita(h, arquivoLoaReceita(), u"Orçamento"_s);
}

// Expense budget lines: two of one classification (summed), one whose link
// has no court code, one whose link is not registered, one of entity 2.
void preencheDespesa(Instalacao &inst)
{
    auto &db = inst.db;
    db.exec(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCULO_TCE) VALUES ('001', '000', 'LIVRE', '001000000')"_s);
    db.exec(u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCULO_TCE) VALUES ('099', '001', 'SEM TCE', NULL)"_s);
    const char *linhas[] = {
        "(1, '1', '02', '01', '04', '122', '0001', '2001', '3.3.90.30.00', '001', '000', 600.00)",
        "(1, '1', '02', '01', '04', '122', '0001', '2001', '3.3.90.30.00', '001', '000', 400.00)",
        "(1, '1', '02', '01', '04', '122', '0001', '2001', '3.3.90.39.00', '099', '001', 100.00)",
        "(1, '1', '02', '01', '12', '361', '0002', '2002', '3.1.90.11.00', '005', '777', 2500.00)",
        "(2, '2', '01', '01', '01', '031', '0003', '2003', '3.3.90.30.00', '001', '000', 70.00)",
    };
    for (const char *l : linhas)
        db.exec(u"INSERT INTO DESORC (EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, "
                "VINGRUPO, VINCODIGO, DOTAC) VALUES "_s + QString::fromLatin1(l));
}

} // namespace

class TstLoa : public QObject {
    Q_OBJECT
private slots:
    void loaReceita();
    void loaReceitaSemDeducoes();
    void loaDespesa();
};

// Every level with budget under it (synthetic headings without analytic
// ones left out), the absolute value of a negative budget, the deduction
// headings of the entity with their sign, the one already listed replaced.
void TstLoa::loaReceita()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador h(inst, Referencia::orcamento());
    const QByteArray obtido = receita(h);
    test::guardaSeDiferente(obtido, esperado(u"LoaReceita.xml"_s), u"LoaReceita.xml"_s);
    QCOMPARE(obtido, esperado(u"LoaReceita.xml"_s));
    QCOMPARE(h.linhasLog(),
             (QStringList{u"LoaReceita.xml|Indicativo|As fichas da Receita 1112020000000000 estão em Vínculos com códigos do "
                          "TCE diferentes; o arquivo leva o da primeira ficha, 001000000."_s,
                          u"LoaReceita.xml|Impeditivo|Previsão da Receita \"1999.99.00.00.00.00.00.00\" da Entidade 1 (valor "
                          "100,00) fica fora do arquivo LoaReceita.xml: a receita não está no cadastro de Receitas!!!"_s}));
    QCOMPARE(h.visao.linhas.last().tipo, u"Orçamento"_s);
}

void TstLoa::loaReceitaSemDeducoes()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador h(inst, Referencia::orcamento(), 2);
    const QByteArray bytes = receita(h);
    QCOMPARE(int(bytes.count("<LoaReceita>")), 5); // 1000, 1100, 1110, 1112, 1112.02
    QVERIFY(!bytes.contains("<idContaReceitaOrcamentaria>9"));
    QVERIFY(bytes.contains("<idContaReceitaOrcamentaria>1112020000000000</idContaReceitaOrcamentaria>\r\n"
                           "<valorReceitaOrcada>500.00</valorReceitaOrcada>\r\n"));
}

// Twelfths truncated by the database, December with the rest; a link
// without court code gives 001000000; a line whose link is not registered
// is left out of the file and logged.
void TstLoa::loaDespesa()
{
    Instalacao inst;
    preencheDespesa(inst);
    UmGerador h(inst, Referencia::orcamento());
    const QByteArray obtido = h.gera(arquivoLoaDespesa(), u"Orçamento"_s);
    test::guardaSeDiferente(obtido, esperado(u"LoaDespesa.xml"_s), u"LoaDespesa.xml"_s);
    QCOMPARE(obtido, esperado(u"LoaDespesa.xml"_s));
    QCOMPARE(h.linhasLog(),
             QStringList{u"LoaDespesa.xml|Impeditivo|Dotação da unidade 0201, ação 12.361.0002.2002, elemento 3.1.90.11.00 (valor 2.500,00) fica fora do arquivo "
                         "LoaDespesa.xml: o vínculo 005/777 não está cadastrado!!!"_s});
    db::RecordSet log = h.log.registros();
    log.first();
    QCOMPARE(log.text(u"CORRECAO"), u"Cadastre o vínculo 005/777 em \"Cad. Vinculo\" e relacione-o com o código do TCE em "
                                    "\"Vinculo VED/EV\"."_s);
}

QTEST_GUILESS_MAIN(TstLoa)
#include "tst_loa.moc"
