// BalanceteReceita.xml after the revenue-heading file of the same run: a
// bimester, the 7th and the 8th remittance, an entity without deductions,
// competing rows of one code and the debug trace.
#include "files/execution/BalanceteReceita.h"
#include "files/structure/ContaReceita.h"
#include "tests/generator/MunicipioReceitas.h"
#include "tests/generator/UmGerador.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

// Expected revenue files are looked up by file name through the shared test support.
QByteArray esperado(const QString &nome) { return test::esperadoReceitas(nome); }

// Runs the balance file through test::aposContaReceita, which, as the heading says, makes it
// follow the revenue-heading file of the same run, and returns its bytes.
QByteArray cadeia(UmGerador &h)
{
    return test::aposContaReceita(h, arquivoBalanceteReceita());
}

// "element=value" of one record, the heading's code first.
QString registro(const QByteArray &arquivo, const QString &conta)
{
    // Reads the bytes as Latin-1, so each byte becomes one character and the offsets below count
    // bytes.
    const QString texto = QString::fromLatin1(arquivo);
    // The trailing '<' keeps a code from matching a longer code that begins with it; no match
    // gives "ausente".
    const qsizetype i = texto.indexOf(u"<idContaReceitaOrcamentaria>"_s + conta + u"<"_s);
    if (i < 0)
        return u"ausente"_s;
    // The last opening tag before the match and the first closing tag after it bound the one
    // record holding the code.
    const qsizetype inicio = texto.lastIndexOf(u"<BalanceteReceita>"_s, i);
    const qsizetype fim = texto.indexOf(u"</BalanceteReceita>"_s, i);
    // 21 skips the 18-character opening tag and the "\r\n<" after it, so the text starts at the
    // first element's name.
    QString r = texto.mid(inicio + 21, fim - inicio - 21);
    // E.g. "idOrgao>02</idOrgao>\r\n<x>1</x>\r\n" loses its closing tags, gets a space for each
    // "\r\n<" and '=' for each '>', and after trimming reads "idOrgao=02 x=1".
    r.remove(QRegularExpression(u"</[^>]*>"_s));
    r.replace(u"\r\n<"_s, u" "_s).replace(u'>', u'=');
    return r.trimmed();
}

} // namespace

// Each slot builds its own Instalacao and UmGerador.
class TstBalanceteReceita : public QObject {
    Q_OBJECT
private slots:
    void remessa_data();
    void remessa();
    void entidadeSemDeducoes();
    void primeiraLinhaDoCodigo();
    void rastroDeDepuracao();
    void vinculosConcorrentes();
};

// The three rows share the same six log messages in the same order; only the month differs, "04"
// for the second bimester and "12" for both closing remittances.
void TstBalanceteReceita::remessa_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QStringList>("log");
    const QString r9999 = u"BalanceteReceita.xml|Impeditivo|A Receita 9999990000000000 está no arquivo BalanceteReceita.xml, "
                          "mas o arquivo ContaReceitaOrcamentaria.xml não traz o seu registro."_s;
    // Ficha 108 fails twice for one missing heading, once for its entries (99,00) and once for its
    // forecast changes (40,00).
    const auto semReceita = [](const char *oQue, const char *mes, const char *valor) -> QString {
        return u"BalanceteReceita.xml|Impeditivo|Ficha de Receita 108: 1 "_s + QString::fromUtf8(oQue) + u" até o mês "_s
            + QString::fromLatin1(mes) + u" (valor "_s + QString::fromLatin1(valor)
            + u") ficam fora do arquivo BalanceteReceita.xml: a receita \"1999.99.00.00.00.00.00.00\" da ficha não está no "
              "cadastro de Receitas!!!"_s;
    };
    const QString orcamento = u"BalanceteReceita.xml|Impeditivo|Previsão da Receita \"1999.99.00.00.00.00.00.00\" da "
                              "Entidade 1 (valor 100,00) fica fora do arquivo BalanceteReceita.xml: a receita não está no "
                              "cadastro de Receitas!!!"_s;
    // Ficha 111's deduction entries, -30,00 in all, are left out because the ficha has no court
    // code.
    const auto semCodigo = [](const char *mes) -> QString {
        return u"BalanceteReceita.xml|Impeditivo|Ficha de Dedução 111: 1 lançamento(s) da Receita de Dedução até o mês "_s
            + QString::fromLatin1(mes) + u" (valor -30,00) ficam fora do arquivo BalanceteReceita.xml: a ficha não tem o "
              "código do TCE!!!"_s;
    };
    const QString r9000 = u"BalanceteReceita.xml|Impeditivo|A Receita 9000.00.00.00.00.00.00.00 tem 1 lançamento(s) no período "
                          "(valor 8,00), mas as receitas que começam por 9000 ficam fora do arquivo BalanceteReceita.xml, "
                          "embora o arquivo ContaReceitaOrcamentaria.xml as liste."_s;
    // The order here is compared as it stands with linhasLog, so a change in the order of the
    // checks fails the test.
    const auto linhas = [&](const char *mes) {
        return QStringList{semReceita("lançamento(s) da Receita", mes, "99,00"),
                           semReceita("alteração(ões) da Previsão da Receita", mes, "40,00"), orcamento, semCodigo(mes),
                           r9000, r9999};
    };
    QTest::newRow("02") << 2 << u"BalanceteReceita_02.xml"_s << linhas("04");
    QTest::newRow("07") << 7 << u"BalanceteReceita_07.xml"_s << linhas("12");
    QTest::newRow("08") << 8 << u"BalanceteReceita_08.xml"_s << linhas("12");
}

void TstBalanceteReceita::remessa()
{
    QFETCH(int, referencia);
    QFETCH(QString, arquivo);
    QFETCH(QStringList, log);
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador h(inst, Referencia::todas().at(referencia));
    const QByteArray obtido = cadeia(h);
    // Called before QCOMPARE, which returns from the slot on a mismatch, so it always runs.
    test::guardaSeDiferente(obtido, esperado(arquivo), arquivo);
    QCOMPARE(obtido, esperado(arquivo));
    QCOMPARE(h.linhasLog(), log);
}

// An entity that is not of type 1: no deduction headings.
void TstBalanceteReceita::entidadeSemDeducoes()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    // Entity 2 on the second bimester: the expected file has five records and the deduction code
    // 9171010200000000 is absent.
    UmGerador h(inst, Referencia::bimestre(2), 2);
    const QByteArray bytes = cadeia(h);
    QCOMPARE(int(bytes.count("<BalanceteReceita>")), 5);
    QCOMPARE(registro(bytes, u"1112020000000000"_s),
             u"idOrgao=02 idUnidadeOrcamentaria=0201 contaContabil=62120000000000000 "
             "idContaReceitaOrcamentaria=1112020000000000 idRecursoVinculado=001000000 valorReceitaOrcadaInicial=500.00 "
             "valorReceitaOrcadaAtualizada=500.00 metaArrecadacaoBimestral=20.00 valorReceitaRealizadaBimestral=20.00 "
             "valorReceitaRealizadaAcumulada=90.00 descricao=Imposto Predial e Territorial Urbano tipoNivelConta=A "
             "numeroNivelConta=5 caracteristicaPeculiar=000"_s);
    // registro answers "ausente" when the code is not found anywhere in the file.
    QCOMPARE(registro(bytes, u"9171010200000000"_s), u"ausente"_s);
}

// Two rows of one level lead to one code with different values: the first
// in the statement's order makes the record, and that is logged.
void TstBalanceteReceita::primeiraLinhaDoCodigo()
{
    Instalacao inst;
    inst.db.exec(u"UPDATE TABEMPRESA SET TIPO = 8"_s);
    // Both headings of level 7 share their first 16 digits, 1113050001000000, so fichas 1 (100.00)
    // and 2 (30.00) land on one code.
    for (const char *sql : {
             "INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) VALUES ('1113.05.00.00.00.00.00.00', '1113.05.00.00.00.00.00.00', 'ISS', 'S', 5, 'S', 'S')",
             "INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) VALUES ('1113.05.00.01.00.00.00.00', '1113.05.00.00.00.00.00.00', 'ISS FIXO', 'A', 7, 'S', 'N')",
             "INSERT INTO RECTAB (CODRE, CODRE_ORIGEM, NOMRE, TIPO, NIVEL, VALIDO, IMPORTADO) VALUES ('1113.05.00.01.00.00.00.09', '1113.05.00.01.00.00.00.00', 'ISS FIXO TCE', 'A', 7, 'S', 'S')",
             "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (1, 1, '1113.05.00.01.00.00.00.00', 'N')",
             "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (2, 1, '1113.05.00.01.00.00.00.09', 'N')",
             "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (1, 1, '10.01.2014', 100.00)",
             "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (2, 2, '10.01.2014', 30.00)",
         })
        inst.db.exec(QString::fromLatin1(sql));
    UmGerador h(inst, Referencia::bimestre(1));
    const QByteArray bytes = cadeia(h);
    // The record carries the first row's 30.00; the logged second row's 130.00 equals 100.00 +
    // 30.00 of the two fichas.
    QVERIFY(registro(bytes, u"1113050001000000"_s).contains(u"valorReceitaRealizadaAcumulada=30.00"_s));
    QCOMPARE(h.linhasLog(),
             QStringList{u"BalanceteReceita.xml|Indicativo|A Receita 1113050001000000 aparece com valores diferentes (nível 7): "
                         "0.00 / 0.00 / 30.00 / 30.00 e 0.00 / 0.00 / 130.00 / 130.00; o arquivo leva os primeiros."_s});
}

// In debug mode each level's statement goes to BALAC_receita_TO.txt in the
// run's debug folder, after a line "union".
void TstBalanceteReceita::rastroDeDepuracao()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    UmGerador h(inst, Referencia::bimestre(2));
    // Debug mode is set on the services before the run, since the Execucao is built inside cadeia.
    h.servicos.depuracao = true;
    cadeia(h);
    QFile rastro(inst.pastaDepuracao + u"BALAC_receita_TO.txt"_s);
    QVERIFY(rastro.open(QIODevice::ReadOnly));
    const QByteArray texto = rastro.readAll();
    // Ten levels each add one statement after a "union" line, so the trace holds ten separators.
    QCOMPARE(int(texto.count("union\n")), 10);
    // The trace starts with a separator, so the first level's statement also follows one.
    QVERIFY(texto.startsWith("union\nSELECT DISTINCT "));
    QVERIFY(texto.contains("AND (A.NIVEL = 10)"));
}

// A heading whose budget lines of the entity map to two court resources:
// the first line in line order gives the resource, and that is logged.
void TstBalanceteReceita::vinculosConcorrentes()
{
    Instalacao inst;
    test::preencheReceitas(inst);
    // Ficha 199 adds a second budget line for heading 1721.01.02 on link 002/000 besides the
    // existing one.
    inst.db.exec(u"INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, VINGRUPO, VINCODIGO) "
                 "VALUES (199, 1, '1721.01.02.00.00.00.00.00', 'N', '002', '000')"_s);
    UmGerador h(inst, Referencia::bimestre(2));
    const QByteArray bytes = cadeia(h);
    // The resource stays 001000000, taken from the first ficha in line order, and the conflict is
    // logged as Indicativo.
    QVERIFY(registro(bytes, u"1721010200000000"_s).contains(u"idRecursoVinculado=001000000"_s));
    QVERIFY(h.linhasLog().contains(u"BalanceteReceita.xml|Indicativo|As fichas da Receita 1721010200000000 estão em "
                                   "Vínculos com códigos do TCE diferentes; o arquivo leva o da primeira ficha, 001000000."_s));
}

// The test runs with no GUI application object.
QTEST_GUILESS_MAIN(TstBalanceteReceita)
#include "tst_balancetereceita.moc"
