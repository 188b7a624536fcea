// Period table, subfolders, file types and the generators' order per reference.
#include "generator/core/Periodo.h"
#include "generator/run/TabelaGeradores.h"
#include "generator/run/Verificacoes.h"
#include "base/TextoBr.h"

#include <QSet>

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {
// Turns a two-digit code into a Referencia for the data rows. A code that doConsume rejects aborts
// the whole run through qFatal, so no test goes on with an empty optional.
Referencia ref(const QString &codigo)
{
    const auto r = Referencia::doCodigo(codigo);
    if (!r)
        qFatal("bad reference in the test table");
    return *r;
}
} // namespace

// Each X_data slot fills a row table and its twin X reads one row per call through QFETCH or
// QTEST. QTest runs X once for every row that X_data adds.
class TstPeriodo : public QObject {
    Q_OBJECT
private slots:
    void periodo_data();
    void periodo();
    void referencia_data();
    void referencia();
    void bissexto_data();
    void bissexto();
    void pasta_data();
    void pasta();
    void tipos_data();
    void tipos();
    void ordem_data();
    void ordem();
    void tabelaCompleta();
    void dependencias_data();
    void dependencias();
    void dependenciaFaltante();
    void tamanho_data();
    void tamanho();
    void valor_data();
    void valor();
};

// Codes 01 to 06 cover two consecutive months, from day 1 of the first month to the last day of
// the second. In February that last day follows the leap rule: 2016 and 2000 give 29, 1900 gives
// 28. Code 00 has no months or dates. Codes 07 and 08 span the whole year with months 11 and 12,
// and their totals are 19 and 18 against 27 for a bimester.
void TstPeriodo::periodo_data()
{
    QTest::addColumn<QString>("bim");
    QTest::addColumn<QString>("ano");
    QTest::addColumn<QString>("mes1");
    QTest::addColumn<QString>("mes2");
    QTest::addColumn<QString>("dtini");
    QTest::addColumn<QString>("dtfim");
    QTest::addColumn<int>("total");
    QTest::newRow("00") << u"00"_s << u"2014"_s << QString() << QString() << QString() << QString() << 14;
    QTest::newRow("01 2014") << u"01"_s << u"2014"_s << u"01"_s << u"02"_s << u"01/01/2014"_s << u"28/02/2014"_s << 27;
    QTest::newRow("01 2016 leap") << u"01"_s << u"2016"_s << u"01"_s << u"02"_s << u"01/01/2016"_s << u"29/02/2016"_s << 27;
    QTest::newRow("01 2000 leap") << u"01"_s << u"2000"_s << u"01"_s << u"02"_s << u"01/01/2000"_s << u"29/02/2000"_s << 27;
    QTest::newRow("01 1900 not leap") << u"01"_s << u"1900"_s << u"01"_s << u"02"_s << u"01/01/1900"_s << u"28/02/1900"_s << 27;
    QTest::newRow("02") << u"02"_s << u"2014"_s << u"03"_s << u"04"_s << u"01/03/2014"_s << u"30/04/2014"_s << 27;
    QTest::newRow("03") << u"03"_s << u"2014"_s << u"05"_s << u"06"_s << u"01/05/2014"_s << u"30/06/2014"_s << 27;
    QTest::newRow("04") << u"04"_s << u"2014"_s << u"07"_s << u"08"_s << u"01/07/2014"_s << u"31/08/2014"_s << 27;
    QTest::newRow("05") << u"05"_s << u"2014"_s << u"09"_s << u"10"_s << u"01/09/2014"_s << u"31/10/2014"_s << 27;
    QTest::newRow("06") << u"06"_s << u"2014"_s << u"11"_s << u"12"_s << u"01/11/2014"_s << u"31/12/2014"_s << 27;
    QTest::newRow("07") << u"07"_s << u"2014"_s << u"11"_s << u"12"_s << u"01/01/2014"_s << u"31/12/2014"_s << 19;
    QTest::newRow("08") << u"08"_s << u"2014"_s << u"11"_s << u"12"_s << u"01/01/2014"_s << u"31/12/2014"_s << 18;
}

void TstPeriodo::periodo()
{
    QFETCH(QString, bim);
    QFETCH(QString, ano);
    // The year column is text, so toInt turns "2014" into 2014 before the period is built.
    const Periodo p = periodoDaReferencia(ref(bim), ano.toInt());
    QTEST(p.Mes1, "mes1");
    QTEST(p.Mes2, "mes2");
    QTEST(p.dtini, "dtini");
    QTEST(p.dtfim, "dtfim");
    QTEST(p.totalGeral, "total");
}

// Codes are exactly two digits "00".."08"; the window's items give their first two characters.
void TstPeriodo::referencia_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("comoCodigo");
    QTest::addColumn<int>("numero"); // -1: none
    QTest::newRow("00") << u"00"_s << true << 0;
    QTest::newRow("08") << u"08"_s << true << 8;
    // "09" has the right shape but lies past the last code, 08, so it is rejected.
    QTest::newRow("09") << u"09"_s << true << -1;
    QTest::newRow("vazio") << QString() << true << -1;
    QTest::newRow("07xyz") << u"07xyz"_s << true << -1;
    QTest::newRow("um dígito") << u"7"_s << true << -1;
    // A leading space is not trimmed, so " 01" fails the two-digit rule.
    QTest::newRow("espaço") << u" 01"_s << true << -1;
    // doTexto reads only the first two characters, so "03 - BIMESTRE" gives 3 and "07ª  REMESSA"
    // gives 7.
    QTest::newRow("item bimestre") << u"03 - BIMESTRE"_s << false << 3;
    QTest::newRow("item remessa") << u"07ª  REMESSA"_s << false << 7;
    QTest::newRow("item vazio") << QString() << false << -1;
}

void TstPeriodo::referencia()
{
    QFETCH(QString, texto);
    QFETCH(bool, comoCodigo);
    QFETCH(int, numero);
    const auto r = comoCodigo ? Referencia::doCodigo(texto) : Referencia::doTexto(texto);
    // A row expects a value exactly when its number is 0 or more; -1 rows must yield none.
    QCOMPARE(r.has_value(), numero >= 0);
    if (r) {
        QCOMPARE(r->numero(), numero);
        // The code must round-trip as two digits: number 7 becomes "7", then is padded to "07".
        QCOMPARE(r->codigo(), QString::number(numero).rightJustified(2, u'0'));
    }
}

// The rows cover each branch of the Gregorian rule: divisible by 4 (2016), not divisible by 4
// (2014), a century that is not a leap year (1900, 2100) and a century divisible by 400 (2000).
void TstPeriodo::bissexto_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<bool>("bissexto");
    QTest::newRow("2016") << 2016 << true;
    QTest::newRow("2014") << 2014 << false;
    QTest::newRow("2000") << 2000 << true;
    QTest::newRow("1900") << 1900 << false;
    QTest::newRow("2100") << 2100 << false;
}

void TstPeriodo::bissexto()
{
    QFETCH(int, ano);
    QTEST(anoBissexto(ano), "bissexto");
}

void TstPeriodo::pasta_data()
{
    QTest::addColumn<QString>("bim");
    QTest::addColumn<QString>("esperado");
    // The expected folder ends with the separator the build reports, so the rows do not hard-code
    // one.
    const QString s = separadorPasta();
    // Code 00 has a fixed folder name. The other codes give "BIM", then the code, then the year,
    // e.g. 03 and 2014 give "BIM032014".
    QTest::newRow("00") << u"00"_s << u"ORC_INICIAL"_s + s;
    QTest::newRow("03") << u"03"_s << u"BIM032014"_s + s;
    QTest::newRow("07") << u"07"_s << u"BIM072014"_s + s;
    QTest::newRow("08") << u"08"_s << u"BIM082014"_s + s;
}

void TstPeriodo::pasta()
{
    QFETCH(QString, bim);
    QTEST(pastaDaReferencia(ref(bim), 2014), "esperado");
}

// For codes 00 to 06 the first block's type is "Relacional". The second block is "Orçamento" for
// 00 and "NNº Bimestre" otherwise. For 07 and 08 both blocks take "NNª Remessa".
void TstPeriodo::tipos_data()
{
    QTest::addColumn<QString>("bim");
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<QString>("segundo");
    QTest::newRow("00") << u"00"_s << u"Relacional"_s << u"Orçamento"_s;
    QTest::newRow("01") << u"01"_s << u"Relacional"_s << u"01º Bimestre"_s;
    QTest::newRow("06") << u"06"_s << u"Relacional"_s << u"06º Bimestre"_s;
    QTest::newRow("07") << u"07"_s << u"07ª Remessa"_s << u"07ª Remessa"_s;
    QTest::newRow("08") << u"08"_s << u"08ª Remessa"_s << u"08ª Remessa"_s;
}

void TstPeriodo::tipos()
{
    QFETCH(QString, bim);
    QTEST(tipoArquivoPrimeiroBloco(ref(bim)), "primeiro");
    QTEST(tipoArquivoSegundoBloco(ref(bim)), "segundo");
}

void TstPeriodo::ordem_data()
{
    QTest::addColumn<QString>("bim");
    QTest::addColumn<QStringList>("bloco1");
    QTest::addColumn<QStringList>("bloco2");
    // Every reference's first block starts with this list. The lists are compared whole, so the
    // order is checked too.
    const QStringList comum = {u"Orgao"_s, u"Unidade"_s, u"Funcao"_s, u"SubFuncao"_s, u"Programa"_s, u"ProjAtiv"_s,
                               u"RecursoVinculado"_s, u"RubricaDespesa"_s, u"ContaReceita"_s, u"Convenio"_s,
                               u"DividaConsolidada"_s, u"Precatorio"_s};
    // Code 00 appends the budget-law generators to the first block, and its second block holds
    // only InfoRemessa.
    QTest::newRow("00") << u"00"_s
                        << comum + QStringList{u"LeisOrcamentarias"_s, u"PPA"_s, u"LOAReceita"_s, u"LOADespesa"_s, u"MetasFiscaisAnexoI"_s}
                        << QStringList{u"InfoRemessa"_s};
    // Every bimester row shares this second block. InfoRemessa comes last, as it does in each
    // second block here.
    const QStringList bim2 = {u"MovimentoContabil"_s, u"RecDespExtraOrcamentarias"_s, u"Transferencias"_s,
                              u"AlteracoesLeis"_s, u"DecretoAlteracaoOrcamentaria"_s, u"BalanceteDespesa"_s,
                              u"BalanceteVerificacao"_s, u"BalanceteReceita"_s, u"Receita"_s, u"Empenhos"_s,
                              u"Liquidacao"_s, u"ComprovanteLiquidacao"_s, u"Pagamento"_s, u"DepositoPagamento"_s,
                              u"PagamentoFinanceiro"_s, u"ContaDisponibilidade"_s, u"InfoRemessa"_s};
    QTest::newRow("01") << u"01"_s << comum + QStringList{u"Credor"_s} << bim2;
    QTest::newRow("05") << u"05"_s << comum + QStringList{u"Credor"_s} << bim2;
    // Code 07 runs MovimentoContabil before this tail, and code 08 runs the tail alone.
    const QStringList fim = {u"AlteracoesLeis"_s, u"DecretoAlteracaoOrcamentaria"_s, u"BalanceteDespesa"_s,
                             u"BalanceteVerificacao"_s, u"BalanceteReceita"_s, u"ContaDisponibilidade"_s,
                             u"BemAtivoImobilizado"_s, u"InfoRemessa"_s};
    QTest::newRow("07") << u"07"_s << comum + QStringList{u"Credor"_s} << QStringList{u"MovimentoContabil"_s} + fim;
    QTest::newRow("08") << u"08"_s << comum + QStringList{u"Credor"_s} << fim;
}

void TstPeriodo::ordem()
{
    QFETCH(QString, bim);
    QTEST(nomesGeradores(ref(bim), Bloco::Primeiro), "bloco1");
    QTEST(nomesGeradores(ref(bim), Bloco::Segundo), "bloco2");
}

void TstPeriodo::tabelaCompleta()
{
    // The full table holds 36 entries, but no single reference runs them all. Code 00 runs 18 and
    // code 08 runs 21.
    QCOMPARE(tabelaGeradores().size(), 36);
    // The generators of this build, in the order a budget run calls them.
    // The generators of this build, in the order a budget run calls them.
    QCOMPARE(nomesGeradores(ref(u"00"_s), Bloco::Primeiro) + nomesGeradores(ref(u"00"_s), Bloco::Segundo),
             (QStringList{u"Orgao"_s, u"Unidade"_s, u"Funcao"_s, u"SubFuncao"_s, u"Programa"_s, u"ProjAtiv"_s,
                          u"RecursoVinculado"_s, u"RubricaDespesa"_s, u"ContaReceita"_s, u"Convenio"_s,
                          u"DividaConsolidada"_s, u"Precatorio"_s, u"LeisOrcamentarias"_s, u"PPA"_s, u"LOAReceita"_s,
                          u"LOADespesa"_s, u"MetasFiscaisAnexoI"_s, u"InfoRemessa"_s}));
    QCOMPARE(nomesGeradores(ref(u"08"_s), Bloco::Primeiro) + nomesGeradores(ref(u"08"_s), Bloco::Segundo),
             (QStringList{u"Orgao"_s, u"Unidade"_s, u"Funcao"_s, u"SubFuncao"_s, u"Programa"_s, u"ProjAtiv"_s,
                          u"RecursoVinculado"_s, u"RubricaDespesa"_s, u"ContaReceita"_s, u"Convenio"_s,
                          u"DividaConsolidada"_s, u"Precatorio"_s, u"Credor"_s, u"AlteracoesLeis"_s,
                          u"DecretoAlteracaoOrcamentaria"_s, u"BalanceteDespesa"_s, u"BalanceteVerificacao"_s,
                          u"BalanceteReceita"_s, u"ContaDisponibilidade"_s, u"BemAtivoImobilizado"_s, u"InfoRemessa"_s}));
    // Every built generator writes the file its definition names, and no two the same.
    QSet<QString> arquivos;
    for (const EntradaGerador &e : tabelaGeradores()) {
        const QString arquivo = e.definicao().arquivo;
        // The failure message names the file that is written twice.
        QVERIFY2(!arquivos.contains(arquivo), qPrintable(arquivo));
        arquivos.insert(arquivo);
    }
}

// In the whole table nothing runs before what it needs.
void TstPeriodo::dependencias_data()
{
    // One row per reference, named by its two-digit code and carrying its number.
    QTest::addColumn<int>("numero");
    for (const Referencia &r : Referencia::todas())
        QTest::newRow(qPrintable(r.codigo())) << r.numero();
}

void TstPeriodo::dependencias()
{
    QFETCH(int, numero);
    // The row's number is used as a position in todas(), so that list must keep each reference at
    // the index equal to its number.
    const Referencia r = Referencia::todas().at(numero);
    const QList<EntradaGerador> todos =
        geradoresDaReferencia(r, Bloco::Primeiro) + geradoresDaReferencia(r, Bloco::Segundo);
    // An empty string means every needed product was made by an earlier entry.
    QCOMPARE(vedev::dependenciaFaltante(todos), QString());
}

// A consumer whose producer is not there stops the run with a message naming it.
void TstPeriodo::dependenciaFaltante()
{
    // The producer makes two products and the consumer needs only one of them, so one match is
    // enough.
    const EntradaGerador produtor{.nome = u"ContaReceita"_s, .produz = {Produto::ListaReceitas, Produto::ListaDeducoes}};
    const EntradaGerador consumidor{.nome = u"Receita"_s, .precisa = {Produto::ListaDeducoes}};
    QCOMPARE(vedev::dependenciaFaltante({produtor, consumidor}), QString());
    // The same two entries in reverse order put the consumer before its producer, which yields a
    // message.
    const QString faltante = vedev::dependenciaFaltante({consumidor, produtor});
    QVERIFY(faltante.contains(u"Receita"_s));
    QVERIFY(faltante.contains(nomeProduto(Produto::ListaDeducoes)));
}

void TstPeriodo::tamanho_data()
{
    // The expected text has three decimals, a comma separator, no thousands grouping and a " Kb"
    // suffix. For example, 1536/1024 = 1.5 gives "1,500", and 200/1024 = 0.1953125 gives "0,195".
    QTest::addColumn<double>("kb");
    QTest::addColumn<QString>("texto");
    QTest::newRow("um e meio") << 1536.0 / 1024.0 << u"1,500 Kb"_s;
    QTest::newRow("zero") << 0.0 << u"0,000 Kb"_s;
    QTest::newRow("um") << 1.0 << u"1,000 Kb"_s;
    QTest::newRow("sem milhar") << 1234.5 << u"1234,500 Kb"_s;
    QTest::newRow("arredonda") << 200.0 / 1024.0 << u"0,195 Kb"_s;
}

void TstPeriodo::tamanho()
{
    QFETCH(double, kb);
    QTEST(tamanhoKbBr(kb), "texto");
}

void TstPeriodo::valor_data()
{
    // Each row holds an integer count of units at a decimal scale: 123456 at scale 2 is 1234.56,
    // shown as "1.234,56". The output always has two decimals. At scale 4, 12345 (1.2345) gives
    // "1,23" and 12355 (1.2355) gives "1,24". Halves round away from zero, so -12355 gives
    // "-1,24".
    QTest::addColumn<qint64>("unidades");
    QTest::addColumn<int>("escala");
    QTest::addColumn<QString>("texto");
    QTest::newRow("milhar") << qint64(123456) << 2 << u"1.234,56"_s;
    QTest::newRow("milhoes") << qint64(123456789012) << 2 << u"1.234.567.890,12"_s;
    QTest::newRow("negativo") << qint64(-100000) << 2 << u"-1.000,00"_s;
    QTest::newRow("zero") << qint64(0) << 0 << u"0,00"_s;
    QTest::newRow("quatro casas") << qint64(12345) << 4 << u"1,23"_s;
    QTest::newRow("meio para cima") << qint64(12355) << 4 << u"1,24"_s;
    QTest::newRow("meio negativo") << qint64(-12355) << 4 << u"-1,24"_s;
    QTest::newRow("centavos") << qint64(5) << 2 << u"0,05"_s;
}

void TstPeriodo::valor()
{
    QFETCH(qint64, unidades);
    QFETCH(int, escala);
    QTEST(formataTotal(db::Decimal{unidades, escala}), "texto");
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included here. The
// main needs no GUI.
QTEST_GUILESS_MAIN(TstPeriodo)
#include "tst_periodo.moc"
