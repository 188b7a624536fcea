// The budget laws ("LeiOrcamentaria.xml"), the law changes
// ("AlteracaoLei.xml") and the allocation changes
// ("DecretoAlteracaoOrcamentaria.xml"), each run alone.
#include "files/structure/AlteracaoLei.h"
#include "files/structure/DecretoAlteracaoOrcamentaria.h"
#include "files/structure/LeiOrcamentaria.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

// The plan law, the guidelines law, two plan change laws and the budget law.
void preencheLeis(Instalacao &inst)
{
    // PPA law 1, LDO law 2, change laws 3 (in force from 01.09.2013) and 4 (from 15.04.2014), and
    // the budget law in PARAMORC with PERCE 30.
    test::executa(inst.db, {
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL, DTINIALT) VALUES (1, 'PPA', '980/2013', '28.08.2013', '30.08.2013', NULL)"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL, DTINIALT) VALUES (2, 'LDO', '1.085/2013', '10.07.2013', '12.07.2013', NULL)"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL, DTINIALT) VALUES (3, 'ALT', '1.090/2013', '20.08.2013', '22.08.2013', '01.09.2013')"_s,
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL, DTINIALT) VALUES (4, 'ALT', '1.125/2014', '08.04.2014', '10.04.2014', '15.04.2014')"_s,
        u"INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('1.102/2013', '15.12.2013', '18.12.2013', 30)"_s,
    });
}

// Expected on every AlteracaoLei.xml log line.
const QString kCorrecaoAlteracao =
    u"Entre no Módulo Contas, em \"Despesa\" acesse \"Manutenção de Dotação\" sub-item \"Suplementação/Remanejamento\"> Preencha os Campo Necessários!"_s;

// Decrees of the budget law (left out), of a special-credit law and of a
// supplementation law, one without law; changes of the prefecture and of the chamber.
void preencheAlteracoes(Instalacao &inst)
{
    // Link 099.000 has an empty court code, and link 050 has no row at all. Fichas 2 and 4 use
    // them. Decree 1 repeats the budget law of PARAMORC.
    test::executa(inst.db, {
        u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('001', '000', '001000000')"_s,
        u"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('099', '000', '')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) "
        "VALUES (1, 1, '1', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '30', '00', 1000, 'N', 'OR', '001', '000')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) "
        "VALUES (2, 1, '1', '08', '01', '10', '301', '0004', '1003', '4', '4', '90', '51', '00', 0, 'N', 'ES', '099', '000')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) "
        "VALUES (3, 2, '2', '01', '01', '01', '031', '0002', '2003', '3', '3', '90', '39', '05', 500, 'N', 'OR', '001', '000')"_s,
        u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) "
        "VALUES (4, 1, '1', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '39', '00', 500, 'N', 'EX', '050', '000')"_s,
        u"INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DATAPUB, DTLAN) VALUES (1, '1.102/2013', '15.12.2013', '18.12.2013', '10.03.2014')"_s,
        u"INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DATAPUB, DTLAN) VALUES (2, '1.130/2014', '30.04.2014', NULL, '05.05.2014')"_s,
        u"INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DATAPUB, DTLAN) VALUES (3, '1.140/2014', '10.03.2014', '12.03.2014', '15.03.2014')"_s,
        u"INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DATAPUB, DTLAN) VALUES (4, NULL, NULL, NULL, '20.04.2014')"_s,
        u"INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DATAPUB, DTLAN) VALUES (5, '1.150/2014', '02.01.2014', '03.01.2014', '05.01.2014')"_s,
    });
    // One DESALD row per entry. `ie` is the kind of change and `valor` the amount as SQL text; a
    // null `decreto` becomes SQL NULL.
    const struct {
        int nlanc, ficha;
        const char16_t *decreto, *data;
        int ie;
        const char16_t *valor;
    } alteracoes[] = {
        {1, 1, u"1", u"10.03.2014", 3, u"100"},    // kind 3 on a line with allocation: '01'
        {2, 1, u"1", u"11.03.2014", 3, u"-50"},    // '01' whatever its sign
        {3, 1, u"3", u"15.03.2014", 7, u"-500"},   // a reduction outside the kinds 1 to 5: '09', written 500.00
        {4, 1, u"3", u"16.03.2014", 1, u"200"},    // '03'
        {5, 2, u"2", u"05.04.2014", 3, u"300"},    // a line without allocation: '05'; its link has no court code
        {6, 2, u"2", u"06.04.2014", 2, u"40"},     // '06'
        {7, 4, u"3", u"07.04.2014", 1, u"10"},     // an extraordinary credit: '11'; the link not in VINCODIGO
        {8, 1, u"4", u"08.04.2014", 6, u"70"},     // no court type
        {9, 1, u"4", u"09.04.2014", 8, u"80"},     // 13
        {10, 1, u"9", u"10.04.2014", 1, u"90"},    // a decree that is not registered
        {11, 1, nullptr, u"11.04.2014", 1, u"95"}, // no decree at all
        {12, 1, u"3", u"12.04.2014", 1, u"0"},     // no value: left out
        {13, 3, u"3", u"13.04.2014", 4, u"60"},    // the chamber's: '04'
        {14, 1, u"5", u"14.01.2014", 4, u"10"},    // January
    };
    // The statement is built by concatenation. The decree is written as a bare number or NULL, the
    // date quoted, and the value as given, so a negative value stays negative in the table.
    for (const auto &a : alteracoes) {
        inst.db.exec(u"INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) VALUES ("_s + QString::number(a.nlanc)
                     + u", "_s + QString::number(a.ficha) + u", "_s
                     + (a.decreto ? QString::fromUtf16(a.decreto) : u"NULL"_s) + u", '"_s + QString::fromUtf16(a.data)
                     + u"', "_s + QString::number(a.ie) + u", "_s + QString::fromUtf16(a.valor) + u")"_s);
    }
}

// Prefix of every LeiOrcamentaria.xml log line: the file name and the Impeditivo type.
QString leiDoPpa()
{
    return u"LeiOrcamentaria.xml|Impeditivo|"_s;
}

} // namespace

class TstLeis : public QObject {
    Q_OBJECT
private slots:
    void leisOrcamentarias();
    void outraEntidadeSemRegistro();
    void datasNaoPreenchidas();
    void semLeiDeAlteracaoDoPpa();
    void leisCadastradasDuasVezes();
    void alteracoesLeis_data();
    void alteracoesLeis();
    void decretos_data();
    void decretos();
};

// With every law filled, the output matches the expected budget file and nothing is logged.
void TstLeis::leisOrcamentarias()
{
    Instalacao inst;
    preencheLeis(inst);
    UmGerador h(inst, Referencia::orcamento());
    QCOMPARE(h.gera(arquivoLeiOrcamentaria(), u"Orçamento"_s),
             test::esperado(u"LeiOrcamentaria/00.xml"_s));
    QVERIFY(h.linhasLog().isEmpty());
}

// The row belongs to the suite's main entity: another entity gets no record and no check.
void TstLeis::outraEntidadeSemRegistro()
{
    Instalacao inst;
    // Nothing is filled here, and entity 2 gets only the declaration and the empty Sicap root.
    UmGerador h(inst, Referencia::orcamento(), 2);
    QCOMPARE(h.gera(arquivoLeiOrcamentaria()), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n</Sicap>\r\n"));
    QVERIFY(h.linhasLog().isEmpty());
}

void TstLeis::datasNaoPreenchidas()
{
    Instalacao inst;
    preencheLeis(inst);
    // Laws 1, 2 and 4 lose both dates, and PARAMORC loses its law date but keeps its publication.
    // Law 3 keeps its dates, yet the change-publication message is still expected.
    test::executa(inst.db, {u"UPDATE PPA_CADASTRO SET DTLEI = NULL, DTPUBL = NULL WHERE CODLEI IN (1, 2, 4)"_s,
                            u"UPDATE PARAMORC SET DTLEI = NULL"_s});
    UmGerador h(inst, Referencia::orcamento());
    const QByteArray b = h.gera(arquivoLeiOrcamentaria());
    // A missing date is written as an empty element, not left out.
    QVERIFY(b.contains("<dataLeiPpa></dataLeiPpa>"));
    // There are six messages in this order. There is no LOA publication message, since
    // DTPUBLICACAO was kept.
    QCOMPARE(h.linhasLog(), (QStringList{
        leiDoPpa() + u"O Campo Data Lei PPA não foi preenchido corretamente!, Inválido!!!"_s,
        leiDoPpa() + u"O Campo Data LDO não foi preenchido corretamente!, Inválido!!!"_s,
        leiDoPpa() + u"O Campo Data de Publicação LDO não foi preenchido corretamente!, Inválido!!!"_s,
        leiDoPpa() + u"O Campo Data LOA não foi preenchido corretamente!, Inválido!!!"_s,
        leiDoPpa() + u"O Campo Data de Publicação da Alteração do PPA não foi preenchido corretamente!, Inválido!!!"_s,
        leiDoPpa() + u"O Campo Data de Publicação da Lei PPA não foi preenchido corretamente!, Inválido!!!"_s}));
    // Corrections follow the messages' order, one per log line.
    QStringList correcoes;
    db::RecordSet rs = h.log.registros();
    for (rs.first(); !rs.eof(); rs.next())
        correcoes << rs.text(u"CORRECAO");
    QCOMPARE(correcoes, (QStringList{
        u"Entre no Módulo PPA/LDO, em \"Programas PPA\" acesse \"Lei do PPA\"> Preencha os Campo Necessários!"_s,
        u"Entre no Módulo PPA/LDO, em \"Programas LDO\" acesse \"Lei LDO\"> Preencha os Campo Necessários!"_s,
        u"Entre no Módulo PPA/LDO, em \"Programas LDO\" acesse \"Lei LDO\"> Preencha os Campo Necessários!"_s,
        u"Entre no Módulo Orçamento, em \"Parâmetros\" acesse \"Orçamentário\"> Preencha os Campo Necessários!"_s,
        u"Entre no Módulo PPA/LDO, em \"Alterações\" acesse \"Cad. Lei\"> Preencha os Campo Necessários!"_s,
        u"Entre no Módulo PPA/LDO, em \"Programas PPA\" acesse \"Lei do PPA\"> Preencha os Campo Necessários!"_s}));
}

// A plan never changed has no change law whose publication date could be missing.
void TstLeis::semLeiDeAlteracaoDoPpa()
{
    Instalacao inst;
    preencheLeis(inst);
    // With no change laws, both change elements are written empty and nothing is logged.
    inst.db.exec(u"DELETE FROM PPA_CADASTRO WHERE MODULO = 'ALT'"_s);
    UmGerador h(inst, Referencia::orcamento());
    const QByteArray b = h.gera(arquivoLeiOrcamentaria());
    QVERIFY(b.contains("<numeroLeiAlteracaoPpa></numeroLeiAlteracaoPpa>\r\n<dataPublicacaoLeiAlteracaoPpa></dataPublicacaoLeiAlteracaoPpa>"));
    QVERIFY(h.linhasLog().isEmpty());
}

// Two plan laws and two budget laws: the run goes on with the latest of each, and says so.
void TstLeis::leisCadastradasDuasVezes()
{
    Instalacao inst;
    preencheLeis(inst);
    // Adds PPA law 5 (dated 29.08.2013, after law 1's 28.08.2013) and two more PARAMORC rows, one
    // of them with no dates.
    test::executa(inst.db, {
        u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL) VALUES (5, 'PPA', '1.200/2013', '29.08.2013', '31.08.2013')"_s,
        u"INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('1.103/2013', '20.12.2013', '22.12.2013', 25)"_s,
        u"INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('0.999/2013', NULL, NULL, 10)"_s,
    });
    UmGerador h(inst, Referencia::orcamento());
    const QByteArray b = h.gera(arquivoLeiOrcamentaria());
    // Dates are written as yyyy-MM-dd.
    QVERIFY(b.contains("<numeroLeiPpa>1.200/2013</numeroLeiPpa>\r\n<dataLeiPpa>2013-08-29</dataLeiPpa>"));
    // PERCE 25 is written as 2500.
    QVERIFY(b.contains("<numeroLoa>1.103/2013</numeroLoa>\r\n<dataLoa>2013-12-20</dataLoa>\r\n<dataPublicacaoLoa>2013-12-22</dataPublicacaoLoa>\r\n"
                       "<percentualCreditoAdicional>2500</percentualCreditoAdicional>"));
    // Each message gives the count of laws registered and names the one sent.
    QCOMPARE(h.linhasLog(), (QStringList{
        leiDoPpa() + u"Existem 2 Leis do PPA cadastradas: foi enviada a Lei 1.200/2013, Inválido!!!"_s,
        leiDoPpa() + u"Existem 3 Leis Orçamentárias cadastradas: foi enviada a Lei 1.103/2013, Inválido!!!"_s}));
}

// `referencia` indexes `Referencia::todas()`. `esperado` is the path of the expected file.
void TstLeis::alteracoesLeis_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<qint64>("entidade");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");
    // Both rows of entity 1 expect this pair, which comes from decree 4 having no law.
    const QStringList semLei{u"AlteracaoLei.xml|Impeditivo|Lei de Alteração Orçamentária Não Preenchida!"_s,
                             u"AlteracaoLei.xml|Impeditivo|Data da Lei de Alteração Orçamentária Não Preenchida!"_s};
    // March and April: the supplementation law, the decree without law, the plan change of April.
    QTest::newRow("02") << 2 << qint64(1) << u"AlteracaoLei/02.xml"_s << semLei;
    // The chamber: its own change only, no plan change.
    QTest::newRow("02 câmara") << 2 << qint64(2) << u"AlteracaoLei/02camara.xml"_s << QStringList();
    // The whole year; the special-credit law's date comes from the law when the decree has no publication.
    QTest::newRow("07") << 7 << qint64(1) << u"AlteracaoLei/07.xml"_s << semLei;
}

void TstLeis::alteracoesLeis()
{
    QFETCH(int, referencia);
    QFETCH(qint64, entidade);
    QFETCH(QString, esperado);
    QFETCH(QStringList, log);
    Instalacao inst;
    preencheLeis(inst);
    preencheAlteracoes(inst);
    // `preencheLeis` runs first so the plan change laws are there alongside the decrees.
    UmGerador h(inst, Referencia::todas().at(referencia), entidade);
    QCOMPARE(h.gera(arquivoAlteracaoLei()), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
    db::RecordSet rs = h.log.registros();
    // The corrections loop runs only on an active record set. The chamber row expects no log lines
    // at all.
    if (rs.isActive())
        for (rs.first(); !rs.eof(); rs.next())
            QCOMPARE(rs.text(u"CORRECAO"), kCorrecaoAlteracao);
}

void TstLeis::decretos_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("log");
    const QString arq = u"DecretoAlteracaoOrcamentaria.xml|Impeditivo|"_s;
    // Alterations 5 and 6 give the two link lines, alteration 8 gives the missing-type line, and
    // alterations 10 and 11 are dropped. All three rows expect the same log.
    const QStringList log{
        arq + u"Vinculo 099.000 sem informação do vinculo do VED-EV!!!"_s,
        arq + u"Vinculo 099.000 sem informação do vinculo do VED-EV!!!"_s,
        arq + u"Alteração Orçamentária 8 do Decreto 4 sem Tipo de Alteração do VED-EV (tipo do lançamento ou dotação da ficha fora das regras)!!!"_s,
        arq + u"Alteração Orçamentária 10 da ficha 1 com o Decreto 9 não cadastrado: não foi enviada!!!"_s,
        arq + u"Alteração Orçamentária 11 da ficha 1 sem Decreto: não foi enviada!!!"_s};
    QTest::newRow("02") << 2 << u"DecretoAlteracaoOrcamentaria/02.xml"_s << log;
    QTest::newRow("07") << 7 << u"DecretoAlteracaoOrcamentaria/07.xml"_s << log;
    // Every entity: the chamber's change too.
    QTest::newRow("08") << 8 << u"DecretoAlteracaoOrcamentaria/08.xml"_s << log;
}

void TstLeis::decretos()
{
    QFETCH(int, referencia);
    QFETCH(QString, esperado);
    QFETCH(QStringList, log);
    Instalacao inst;
    // Only the decree data is filled; the budget laws are not needed for this file.
    preencheAlteracoes(inst);
    UmGerador h(inst, Referencia::todas().at(referencia));
    QCOMPARE(h.gera(arquivoDecretoAlteracaoOrcamentaria()), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), log);
}

QTEST_GUILESS_MAIN(TstLeis)
#include "tst_leis.moc"
