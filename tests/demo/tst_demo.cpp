// The demo installation: it is built by the real vedev-demo program, opened
// the way the module opens it, and its data must pass the pre-generation
// checks for every entity and period.
#include "base/Configuracao.h"
#include "db/Conexao.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "files/accounting/BalanceteVerificacao.h"
#include "files/accounting/ContaDisponibilidade.h"
#include "generator/core/ParametrosGeracao.h"
#include "generator/core/Periodo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

// Builds the path of the vedev-demo program: the VEDEV_BINARY_DIR environment variable, when set,
// overrides the build-time macro of the same name, and "/bin/vedev-demo" is appended.
QString programa()
{
    return qEnvironmentVariable("VEDEV_BINARY_DIR", QStringLiteral(VEDEV_BINARY_DIR)) + u"/bin/vedev-demo"_s;
}

// Outcome of one demo run: codigo stays -1 unless the process finished normally within the
// timeout, and saida holds its stdout and stderr together.
struct ExecucaoDemo {
    int codigo = -1;
    QString saida;
};

// Runs vedev-demo with the given arguments and waits up to 300000 ms (five minutes); on timeout it
// returns a default ExecucaoDemo, so codigo is -1 and saida is empty.
ExecucaoDemo rodaDemo(const QStringList &args)
{
    QProcess p;
    // Merging the channels puts error messages in saida, which callers search for text such as
    // "não está vazia" and print when a check fails.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa(), args);
    if (!p.waitForFinished(300000))
        return {};
    // The exit code is used only on a normal exit, so a crash gives -1 and every `codigo == 0`
    // check fails.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// Reads a whole file; a file that is absent or cannot be opened gives an empty QByteArray, not an
// error.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// One demo installation is built in initTestCase and shared by every slot through m_conn; QtTest
// runs the slots in declaration order, and only the last one closes m_conn and reopens it before
// it returns.
class TestDemo : public QObject {
    Q_OBJECT

private:
    // Temporary root holding the demo folder and the second installation built by the last test;
    // it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Demo folder with a trailing '/', so relative names such as "TOLM.INI" or "ARQ2025/..." can
    // be appended directly.
    QString m_pasta;
    // Opened once in initTestCase from the demo's own TOLM.INI and closed in cleanupTestCase.
    db::Connection m_conn;

    // Returns the first column of the first row; an empty result or a NULL (for example SUM over
    // no rows) gives 0, so "nothing" and "zero" compare alike.
    qint64 inteiro(const QString &sql)
    {
        db::RecordSet rs = m_conn.query(sql);
        rs.first();
        return rs.eof() || rs.value(0).isNull() ? 0 : rs.value(0).toInt();
    }
    // Decimal counterpart of inteiro: an empty result or NULL falls back to db::Decimal{0, 2}, so
    // a period with no rows still yields a value to compare.
    db::Decimal valor(const QString &sql)
    {
        db::RecordSet rs = m_conn.query(sql);
        rs.first();
        return rs.eof() || rs.value(0).isNull() ? db::Decimal{0, 2} : rs.value(0).toDecimal();
    }
    // Environment that points the module's path rules at the demo folder: m_pasta as the program
    // folder, its TOLM.INI, and '/' as separator; ConexaoBeforeConnect and CaminhoPadrao both take
    // it.
    Ambiente ambiente() const
    {
        Ambiente a;
        a.pastaPrograma = m_pasta;
        a.arquivoIni = m_pasta + u"TOLM.INI"_s;
        a.separador = u'/';
        return a;
    }

private slots:
    // A failure here makes QtTest skip every other test, since none of them can run without the
    // database.
    void initTestCase()
    {
        // The message names the path that is missing, so an unbuilt target is reported clearly.
        QVERIFY2(QFile::exists(programa()), qPrintable(u"Compile o alvo vedev-demo antes: "_s + programa()));
        QVERIFY(m_dir.isValid());
        // The "/demo/" subfolder does not exist yet inside the fresh temporary dir, so vedev-demo
        // does not refuse it as non-empty.
        m_pasta = m_dir.path() + u"/demo/"_s;
        const ExecucaoDemo r = rodaDemo({u"--pasta"_s, m_pasta});
        // On failure the demo's merged output becomes the failure message.
        QVERIFY2(r.codigo == 0, qPrintable(r.saida));
        // The module's own path rules, from the TOLM.INI written, lead to the database.
        const db::ConnectionParams p = ConexaoBeforeConnect(ambiente());
        QCOMPARE(p.database, m_pasta + u"ARQ2025/TOLM2025.FDB"_s);
        QCOMPARE(p.user, u"KIEUQYH9"_s);
        // The connection is opened only after the derived path and user have matched.
        m_conn.open(p);
    }

    void cleanupTestCase() { m_conn.close(); }

    // Key "D" must resolve to the year folder ARQ2025 and hold LDOMETAS.XML, key "TD" must hold
    // the revenue table, and CADCLI.MEXER must hold the same year 2025.
    void installationFilesWhereTheModuleLooks()
    {
        QCOMPARE(CaminhoPadrao(u"D"_s, ambiente()), m_pasta + u"ARQ2025/"_s);
        QVERIFY(QFile::exists(CaminhoPadrao(u"D"_s, ambiente()) + u"LDOMETAS.XML"_s));
        QVERIFY(QFile::exists(CaminhoPadrao(u"TD"_s, ambiente()) + u"VEDEV_RECEITAS_2013.XML"_s));
        QCOMPARE(inteiro(u"SELECT MEXER FROM CADCLI"_s), 2025);
    }

    // Loads the court revenue table from its XML file as a RecordSet and checks its exact columns,
    // code format, levels, parents and deduction headings, then checks the database's deduction
    // codes against it.
    void revenueTableHasTheCourtFieldsAndDeductions()
    {
        db::RecordSet rs;
        rs.loadFromFile(m_pasta + u"TABDEF/VEDEV_RECEITAS_2013.XML"_s);
        rs.open();
        QStringList campos;
        for (const db::FieldDef &f : rs.fields())
            campos << f.name;
        // QStringList equality is ordered, so the columns must also appear in this order.
        QCOMPARE(campos, (QStringList{u"CODIGO"_s, u"DESCRICAO"_s, u"TIPO"_s, u"NIVEL"_s}));
        QSet<QString> codigos;
        int deducoesAnaliticas = 0;
        // All codes are collected in a first pass because a parent heading may come after its
        // child in the file.
        for (rs.first(); !rs.eof(); rs.next())
            codigos.insert(rs.text(u"CODIGO"));
        for (rs.first(); !rs.eof(); rs.next()) {
            const QString c = rs.text(u"CODIGO");
            // Each code must be exactly 16 digits; the parent derivation below relies on that
            // fixed width.
            QVERIFY2(QRegularExpression(u"^\\d{16}$"_s).match(c).hasMatch(), qPrintable(c));
            const int nivel = rs.text(u"NIVEL").toInt();
            QVERIFY2(nivel >= 1 && nivel <= 10, qPrintable(c));
            QVERIFY(rs.text(u"TIPO") == u"S"_s || rs.text(u"TIPO") == u"A"_s);
            // every heading below the first level has its parent in the table, and it is synthetic
            if (nivel > 1) {
                QString pai = c;
                // Levels 1 to 4 own one digit each at index nivel-1; from level 5 each level owns
                // two digits starting at 4+(nivel-5)*2. Zeroing that slice gives the parent: level
                // 6 code "1711510100000000" has pos 6, and replacing "01" with "00" gives
                // "1711510000000000"; level 2 code "1700000000000000" has pos 1 and gives
                // "1000000000000000".
                const int pos = nivel <= 4 ? nivel - 1 : 4 + (nivel - 5) * 2;
                pai.replace(pos, nivel <= 4 ? 1 : 2, nivel <= 4 ? u"0"_s : u"00"_s);
                QVERIFY2(codigos.contains(pai), qPrintable(c + u" sem "_s + pai));
            }
            // Analytic headings under 917 are counted; at least four are required.
            if (c.startsWith(u"917"_s) && rs.text(u"TIPO") == u"A"_s)
                ++deducoesAnaliticas;
        }
        QVERIFY(deducoesAnaliticas >= 4);
        // Every deduction code given to a deduction line is an analytic 917 heading of the table.
        db::RecordSet d = m_conn.query(u"SELECT COD_TCE FROM RECORC_DEDUCOES"_s);
        QVERIFY(d.recordCount() > 0);
        for (d.first(); !d.eof(); d.next()) {
            const QString digitos = d.text(u"COD_TCE").remove(u'.');
            QVERIFY(rs.locate(u"CODIGO", digitos));
            QCOMPARE(rs.text(u"TIPO"), u"A"_s);
        }
    }

    // LDOMETAS.XML must list keys 1 to 8 in this exact order, each with a non-NULL VCRRA.
    void fiscalTargetsHaveTheEightKeys()
    {
        db::RecordSet rs;
        rs.loadFromFile(m_pasta + u"ARQ2025/LDOMETAS.XML"_s);
        rs.open();
        QStringList chaves;
        for (rs.first(); !rs.eof(); rs.next()) {
            chaves << rs.text(u"COD");
            QVERIFY(!rs.value(u"VCRRA").isNull());
        }
        QCOMPARE(chaves, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s}));
    }

    // At least four entities; none may have a CODLO_TCE missing from TABUNIDADE or blank in
    // characters 3 to 6 (SQL SUBSTRING counts from 1); and none may lack CGC.
    void everyEntityHasADefaultUnit()
    {
        QVERIFY(inteiro(u"SELECT COUNT(*) FROM TABEMPRESA"_s) >= 4);
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM TABEMPRESA E LEFT JOIN TABUNIDADE U ON U.CODLO = E.CODLO_TCE "
                         u"WHERE U.CODLO IS NULL OR TRIM(SUBSTRING(E.CODLO_TCE FROM 3 FOR 4)) = ''"_s),
                 0);
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM TABEMPRESA WHERE CGC IS NULL"_s), 0);
    }

    // More than 10000 journal lines; debits equal credits for each UG, and for each entry (UG,
    // date, event, key) with event up to 30.
    void journalBalances()
    {
        QVERIFY(inteiro(u"SELECT COUNT(*) FROM CONDIA_TCE"_s) > 10000);
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM (SELECT UG FROM CONDIA_TCE GROUP BY UG HAVING SUM(DEBIT) <> SUM(CREDI))"_s), 0);
        // Grouping is by all four columns while only CHAVE is selected, so equal keys in different
        // entries are still checked separately.
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM (SELECT CHAVE FROM CONDIA_TCE WHERE IE <= 30 GROUP BY UG, DATAE, IE, CHAVE "
                         u"HAVING SUM(DEBIT) <> SUM(CREDI))"_s),
                 0);
        // every account posted to is an analytic account of the chart, the planted entry aside
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM CONDIA_TCE D LEFT JOIN CONPLA_TCE P ON P.BALCO = D.BALCO "
                         u"WHERE (P.BALCO IS NULL OR P.TIPO <> 'A') AND D.SEQUENCIA < 900000000"_s),
                 0);
        // after the closing entries the budget and result accounts are zero
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM (SELECT UG, BALCO FROM CONDIA_TCE WHERE BALCO STARTING WITH '3' OR BALCO "
                         u"STARTING WITH '4' OR BALCO STARTING WITH '5' OR BALCO STARTING WITH '6' GROUP BY UG, BALCO "
                         u"HAVING SUM(DEBIT) <> SUM(CREDI))"_s),
                 0);
    }

    // A LIKE without wildcards acts as equality here; account and N1 codes must all be 17
    // characters, and level-11 revenue codes may exist only under 9999.
    void chartIsTheCurrentVersion()
    {
        QCOMPARE(inteiro(u"select count(*) as tot from conpla_tce where balco = '11214710000000000'"_s), 1);
        db::RecordSet rs = m_conn.query(u"SELECT P.TIPO FROM CONPLA_TCE P WHERE P.BALCO LIKE '43391090000000000'"_s);
        rs.first();
        QCOMPARE(rs.text(u"TIPO"), u"A"_s);
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM CONPLA_TCE WHERE CHAR_LENGTH(BALCO) <> 17 OR CHAR_LENGTH(N1) <> 17"_s), 0);
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM RECTAB R WHERE R.NIVEL = 11 AND NOT R.CODRE LIKE '9999%'"_s), 0);
    }

    // Exactly four entities have budget lines; each needs event-33 and event-34 journal lines and
    // monthly balance rows for all twelve months; a failure names "entity/month".
    void closingEntriesAndMonthlyBalancesPerEntity()
    {
        db::RecordSet ents = m_conn.query(u"select distinct empresa from desdis"_s);
        QCOMPARE(ents.recordCount(), 4);
        for (ents.first(); !ents.eof(); ents.next()) {
            const QString e = ents.text(u"EMPRESA");
            QVERIFY(inteiro(u"SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 33 AND UG = "_s + e) > 0);
            QVERIFY(inteiro(u"SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 34 AND UG = "_s + e) > 0);
            for (int mes = 1; mes <= 12; ++mes)
                QVERIFY2(inteiro(u"SELECT COUNT(*) AS MES FROM CONPLA_TCE_MES A WHERE A.UG = "_s + e + u" AND A.MES = "_s
                                 + QString::number(mes))
                             > 0,
                         qPrintable(e + u"/"_s + QString::number(mes)));
        }
    }

    // Four entities times six bimesters give 24 data rows.
    void journalAgreesWithBudgetExecution_data()
    {
        QTest::addColumn<int>("entidade");
        QTest::addColumn<int>("bimestre");
        for (int e = 1; e <= 4; ++e)
            for (int b = 1; b <= 6; ++b)
                QTest::addRow("entidade %d bimestre %d", e, b) << e << b;
    }

    void journalAgreesWithBudgetExecution()
    {
        QFETCH(int, entidade);
        QFETCH(int, bimestre);
        // Bimester b starts at month 2b-1: b=3 gives 1 May 2025, and fim is 1 July minus one day,
        // 30 June.
        const QDate ini(2025, 2 * bimestre - 1, 1);
        const QDate fim = ini.addMonths(2).addDays(-1);
        // Dates are formatted dd.MM.yyyy as Firebird date literals inside the SQL text.
        const QString a = ini.toString(u"dd.MM.yyyy"_s), b = fim.toString(u"dd.MM.yyyy"_s), e = QString::number(entidade);
        // Budget revenue of the period (EXTRA='N') cast to two decimals, against journal credits
        // minus debits on 6212 and 6213 excluding events 32 to 34; comparing toString() checks
        // value and scale.
        const db::Decimal receitas = valor(
            u"SELECT CAST(SUM(VAREC) AS NUMERIC(14,2)) TOTAL FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA WHERE RECEIT.DTLAN>='"_s
            + a + u"' AND RECEIT.DTLAN<='"_s + b + u"' AND EXTRA='N' AND RECDIS.EMPRESA = '"_s + e + u"'"_s);
        const db::Decimal diarioReceitas = valor(
            u"SELECT CAST(SUM(CREDI)-SUM(DEBIT) AS NUMERIC(14,2)) TOTAL FROM CONDIA_TCE WHERE DATAE>='"_s + a
            + u"' AND DATAE<='"_s + b + u"' AND ((BALCO LIKE '6212%') OR (BALCO LIKE '6213%'))AND IE NOT IN ('32','33','34') AND UG = '"_s
            + e + u"'"_s);
        QCOMPARE(receitas.toString(), diarioReceitas.toString());
        // Entity 2 may have no revenue in a bimester; every other entity must have some.
        if (entidade != 2)
            QVERIFY(receitas.units != 0);
        // Commitments of types OR, GL, ES and AD with positive value must be positive in total and
        // equal the journal's debits minus credits on 52292 over the same dates and entity.
        const db::Decimal despesas = valor(
            u"SELECT SUM(DESPES.VADEM)TOTAL FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE DESPES.DATAE>='"_s
            + a + u"' AND DESPES.DATAE<='"_s + b + u"' AND EXTRA='N' "_s
            + u" AND TPEM IN ('OR','GL','ES','AD')  AND VADEM>0 AND DESDIS.EMPRESA = '"_s + e + u"'"_s);
        const db::Decimal diarioDespesas = valor(
            u"SELECT SUM(DEBIT)-SUM(CREDI) TOTAL FROM CONDIA_TCE WHERE DATAE>='"_s + a + u"' AND DATAE<='"_s + b
            + u"' AND BALCO LIKE '52292%' AND IE NOT IN ('32','33','34') AND UG = '"_s + e + u"'"_s);
        QVERIFY(despesas.units > 0);
        QVERIFY2(despesas == diarioDespesas, qPrintable(despesas.toString() + u" <> "_s + diarioDespesas.toString()));
    }

    // Counts budget-line commitments whose link maps to a different VINCULO_TCE than their budget
    // line's link; none may differ.
    void commitmentLinksMatchTheirBudgetLines()
    {
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM DESPES Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA "
                         u"INNER JOIN VINCODIGO V ON V.VINGRUPO = Z.VINGRUPO AND V.VINCODIGO = Z.VINCODIGO "
                         u"INNER JOIN VINCODIGO W ON W.VINGRUPO = Y.VINGRUPO AND W.VINCODIGO = Y.VINCODIGO "
                         u"WHERE V.VINCULO_TCE <> W.VINCULO_TCE AND Y.EXTRA = 'N'"_s),
                 0);
        // Counts orders with COMP='S' for which ID is NULL after the left join with
        // RATEIO_PAGAMENTO; none may remain.
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG=ORDPAG.ORDPG "
                         u"WHERE ID IS NULL AND ORDPAG.COMP='S'"_s),
                 0);
    }

    // Each row is a COUNT query for one kind of movement; the test only requires it to be above
    // zero.
    void movementsOfEveryKindArePresent_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addRow("carried-over commitments") << u"SELECT COUNT(*) FROM DESPES WHERE ANO_RESTO IS NOT NULL AND EXTRACT(YEAR FROM DATAE) < 2025"_s;
        QTest::addRow("annulments") << u"SELECT COUNT(*) FROM DESPES WHERE VADEM < 0 AND PKEMPA IS NOT NULL"_s;
        QTest::addRow("reinforcements") << u"SELECT COUNT(*) FROM DESPES WHERE REFORCO = 'S'"_s;
        QTest::addRow("settlements") << u"SELECT COUNT(*) FROM VIEWLIQ"_s;
        QTest::addRow("invoices") << u"SELECT COUNT(*) FROM NOTA"_s;
        QTest::addRow("payments split") << u"SELECT COUNT(*) FROM RATEIO_PAGAMENTO"_s;
        QTest::addRow("retentions") << u"SELECT COUNT(*) FROM DESCSUB"_s;
        QTest::addRow("revenue deductions") << u"SELECT COUNT(*) FROM RECEIT A INNER JOIN RECORC_DEDUCOES Z ON Z.FICHA = A.FICHADEDUZ"_s;
        QTest::addRow("extra-budget payments") << u"SELECT COUNT(*) FROM RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN EXTRA E ON E.EXTRA = C.FICHA_EXTRA WHERE C.EXTRA = 'S'"_s;
        QTest::addRow("transfers") << u"SELECT COUNT(*) FROM ORDCAI O INNER JOIN TRANSFERENCIA T ON T.NTRANSF = O.NTRANSF"_s;
        QTest::addRow("budget changes") << u"SELECT COUNT(*) FROM DESALD A INNER JOIN CADDECRETO E ON E.DECRETO = A.DECRETO"_s;
        QTest::addRow("change laws") << u"SELECT COUNT(*) FROM PPA_CADASTRO WHERE MODULO = 'ALT'"_s;
        QTest::addRow("asset movements") << u"SELECT COUNT(*) FROM PT_MOVBEM M INNER JOIN PT_CADPAT_EMPEN E ON E.CODIGO_PAT_PTE = M.CODIGO_PAT_MOV"_s;
        QTest::addRow("agreements") << u"SELECT COUNT(*) FROM CADCONV A INNER JOIN DESFOR B ON B.CODIF = A.CODIF"_s;
    }

    void movementsOfEveryKindArePresent()
    {
        QFETCH(QString, sql);
        QVERIFY(inteiro(sql) > 0);
    }

    // What the accounting files need: lines of every event range (opening,
    // routine, closing), accounts of every accounting system, cash and bank
    // accounts of each court type, asset movements of every kind in the year.
    void accountingDataOfEveryKind_data()
    {
        // Each row pairs a COUNT query with the exact number it must return.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("esperado");
        // The CASE buckets events as below 2, up to 30, 31 to 32, exactly 33, and 34 or above; IE
        // 31 falls in bucket 3 and IE 34 in bucket 5, and all five buckets must occur.
        QTest::addRow("event ranges") << u"SELECT COUNT(DISTINCT CASE WHEN IE < 2 THEN 1 WHEN IE <= 30 THEN 2 WHEN IE < 33 THEN 3 "
                                         u"WHEN IE = 33 THEN 4 ELSE 5 END) FROM CONDIA_TCE"_s << 5;
        // Each event from 30 to 34 must occur.
        QTest::addRow("events 30 to 34") << u"SELECT COUNT(DISTINCT IE) FROM CONDIA_TCE WHERE IE BETWEEN 30 AND 34"_s << 5;
        QTest::addRow("chart groups") << u"SELECT COUNT(DISTINCT P.GRUPO) FROM CONDIA_TCE D INNER JOIN CONPLA_TCE P ON P.BALCO = D.BALCO"_s << 3;
        QTest::addRow("cash account types") << u"SELECT COUNT(DISTINCT TIPO_AL) FROM DESCON"_s << 3;
        // Movement type joined with its depreciation flag, NULL read as 'N'; four distinct
        // combinations must occur in 2025.
        QTest::addRow("asset movement kinds") << u"SELECT COUNT(DISTINCT TIPO_MOV || COALESCE(DEPRECIACAO_MOV, 'N')) FROM PT_MOVBEM "
                                                 u"WHERE EXTRACT(YEAR FROM DATA_MOV) = 2025"_s << 4;
    }

    void accountingDataOfEveryKind()
    {
        QFETCH(QString, sql);
        QFETCH(int, esperado);
        QCOMPARE(inteiro(sql), qint64(esperado));
    }

    // The grouped statements of the trial balance and the cash accounts
    // return the court's statements' rows on the demo too. The court's
    // closing forms run for minutes here (their correlated sums over the
    // whole year); they are compared on the fixtures of the generator tests
    // and by bench_contabeis --prova.
    void groupedStatementsReturnTheCourtsRows_data()
    {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<bool>("comBalancete"); // the court's trial balance takes a minute here: one bimester
        QTest::addRow("01") << u"01"_s << false;
        QTest::addRow("04") << u"04"_s << true;
    }

    // Builds generation parameters for entity 1 in 2025 from the reference code and compares, row
    // for row, each original statement's output with its grouped counterpart.
    void groupedStatementsReturnTheCourtsRows()
    {
        QFETCH(QString, referencia);
        QFETCH(bool, comBalancete);
        ParametrosGeracao p;
        // doCodigo's result is dereferenced unchecked, so only codes it recognises may appear in
        // the data rows.
        p.referencia = *Referencia::doCodigo(referencia);
        p.entidade = 1;
        p.ano = 2025;
        p.periodo = periodoDaReferencia(p.referencia, 2025);
        // Entity filtering is off only for the reference that ehOitava reports.
        p.filtraEntidade = !p.referencia.ehOitava();
        p.orgaoPadrao = u"1"_s;
        p.unidadePadrao = u"0101"_s;
        // Renders each row as "NAME=value|NAME=value"; QStringList equality is ordered, so rows
        // and columns must match in order as well as content.
        auto linhas = [&](const QString &sql) {
            QStringList r;
            db::RecordSet rs = m_conn.query(sql);
            for (rs.first(); !rs.eof(); rs.next()) {
                QStringList v;
                for (const db::FieldDef &f : rs.fields())
                    v << f.name + u'=' + rs.value(f.name).toString();
                r << v.join(u'|');
            }
            return r;
        };
        // Runs only where comBalancete is set: every step from 1 to passos(p), each with segunda
        // false and then true.
        for (int passo = 1; comBalancete && passo <= balancete::passos(p); ++passo) {
            for (bool segunda : {false, true}) {
                const QStringList original = linhas(balancete::original(p, passo, segunda));
                // The first query of a step must return more than 100 rows; the second may return
                // fewer.
                QVERIFY(segunda || original.size() > 100);
                QCOMPARE(linhas(balancete::agrupada(p, passo, segunda)), original);
            }
        }
        // The cash-account statements are compared in both data rows and must return more than ten
        // rows.
        const QStringList contas = linhas(disponibilidade::original(p));
        QVERIFY(contas.size() > 10);
        QCOMPARE(linhas(disponibilidade::agrupada(p)), contas);
    }

    // Each count is the exact number of planted cases, so an extra or a missing one fails.
    void plantedFaultsAreThere()
    {
        QCOMPARE(inteiro(u"SELECT COUNT(DISTINCT C.NOME) FROM DESDIS A INNER JOIN TABUNIDADE C ON C.PODER = A.PODER AND "
                         u"C.ORGAO = A.ORGAO AND C.UNIDADE = A.UNIDADE WHERE A.EXTRA = 'N' AND C.CODAUDESP IS NULL"_s),
                 1);
        QCOMPARE(inteiro(u"SELECT COUNT(DISTINCT C.PROGRAMA) FROM DESDIS A INNER JOIN TABPROGRAMA C ON C.PROGRAMA = A.PROGRAMA "
                         u"WHERE C.OBJETIVO IS NULL"_s),
                 1);
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM TCEAL_VINCULO WHERE ANO = 2025 AND FINALIDADE IS NULL"_s), 1);
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA WHERE B.CODRE LIKE '95%' "
                         u"AND A.FICHADEDUZ IS NULL"_s),
                 1);
        // a journal entry on accounts the court's chart lacks
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM CONDIA_TCE D LEFT JOIN CONPLA_TCE P ON P.BALCO = D.BALCO "
                         u"WHERE P.BALCO IS NULL"_s),
                 2);
        // bank accounts of the main entity without type and classification, with a link
        // the mapping lacks, with letters in the bank and no digit in the agency; each moves in January
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM DESCON A WHERE A.EMPRESA = 1 AND (A.TIPO_AL IS NULL OR NOT EXISTS "
                         u"(SELECT 1 FROM VINCODIGO C WHERE C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO) "
                         u"OR A.BANCO = 'B0B') AND EXISTS (SELECT 1 FROM ORDCAI W WHERE W.CONTA = A.CONTA "
                         u"AND EXTRACT(MONTH FROM W.DTLAN) = 1)"_s),
                 3);
        // asset units without entity and without organ and unit, with movements in the year
        QCOMPARE(inteiro(u"SELECT COUNT(DISTINCT D.CODIGO_DES) FROM PT_MOVBEM M INNER JOIN PT_CADPATS S ON "
                         u"S.CODIGO_SET = M.CODIGO_SET_MOV INNER JOIN PT_CADPATD D ON D.CODIGO_DES = S.CODIGO_DES_SET "
                         u"WHERE D.EMPRESA_DES IS NULL OR D.ORGAO_DES IS NULL"_s),
                 2);
        // the creditors with wrong documents have commitments in every bimester
        for (const QString &tipo : {u"02"_s, u"01"_s}) {
            // (month+1)/2 is integer division: month 1 or 2 gives 1, 3 gives 2, 12 gives 6;
            // grouping by document and bimester must give six groups for each document type.
            db::RecordSet rs = m_conn.query(u"SELECT F.INSMF, (EXTRACT(MONTH FROM B.DATAE) + 1) / 2 AS BIM FROM DESFOR F "
                                            u"INNER JOIN DESPES B ON B.CODIF = F.CODIF WHERE F.CODTIP = '"_s + tipo
                                            + u"' AND F.NOME IN ('Raimunda Nonata Pereira Milhomem', 'Comercial Javaés de Alimentos Ltda') "
                                              u"GROUP BY 1, 2"_s);
            QCOMPARE(rs.recordCount(), 6);
        }
    }

    // The faults of the structure files, each where a run of the prefecture's 1st bimester or budget finds it.
    void structureFaultsAreThere_data()
    {
        // Each row counts one structure fault; the test requires it to be above zero.
        QTest::addColumn<QString>("sql");
        QTest::newRow("programa sem público") << u"SELECT COUNT(*) FROM TABPROGRAMA P WHERE P.PUBLICO IS NULL AND EXISTS "
                                                 u"(SELECT 1 FROM DESDIS D WHERE D.PROGRAMA = P.PROGRAMA)"_s;
        QTest::newRow("vínculo sem tipo") << u"SELECT COUNT(*) FROM TCEAL_VINCULO WHERE ANO = 2025 AND TIPO IS NULL"_s;
        // Three document conditions each become their own row, titled "credor " plus the
        // condition, counting distinct commitment months of entity 1.
        for (const QString &doc : {u"F.INSMF = ''"_s, u"F.INSMF IS NULL"_s, u"F.INSMF = '12.ABC.345/01DE-35'"_s})
            QTest::newRow(qPrintable(u"credor "_s + doc))
                << u"SELECT COUNT(DISTINCT EXTRACT(MONTH FROM B.DATAE)) FROM DESPES B INNER JOIN DESFOR F ON F.CODIF = B.CODIF "
                   u"INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE C.EMPRESA = 1 AND C.EXTRA = 'N' AND "_s + doc;
        QTest::newRow("credor sem cadastro") << u"SELECT COUNT(*) FROM DESPES B LEFT JOIN DESFOR F ON F.CODIF = B.CODIF "
                                                u"WHERE F.CODIF IS NULL AND B.CODIF IS NOT NULL AND EXTRACT(MONTH FROM B.DATAE) <= 2"_s;
        QTest::newRow("meta zero com valor") << u"SELECT COUNT(*) FROM PPA_ACOES WHERE META4 = 0 AND ANO4 > 0 AND EMPRESA = 1"_s;
        QTest::newRow("LDO sem datas") << u"SELECT COUNT(*) FROM PPA_CADASTRO WHERE MODULO = 'LDO' AND DTLEI IS NULL AND DTPUBL IS NULL"_s;
        // COUNT(*) - 1 is above zero only when two or more rows exist.
        QTest::newRow("duas leis do PPA") << u"SELECT COUNT(*) - 1 FROM PPA_CADASTRO WHERE MODULO = 'PPA'"_s;
        QTest::newRow("duas leis orçamentárias") << u"SELECT COUNT(*) - 1 FROM PARAMORC"_s;
        QTest::newRow("decreto sem lei") << u"SELECT COUNT(*) FROM CADDECRETO E INNER JOIN DESALD A ON A.DECRETO = E.DECRETO "
                                            u"INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE E.LEI IS NULL AND B.EMPRESA = 1 "
                                            u"AND EXTRACT(MONTH FROM A.DTLAN) = 2"_s;
        QTest::newRow("alteração sem tipo") << u"SELECT COUNT(*) FROM DESALD WHERE IE = 6 AND EXTRACT(MONTH FROM DTLAN) = 2"_s;
        QTest::newRow("alteração de vínculo sem código") << u"SELECT COUNT(*) FROM DESALD A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                                            u"INNER JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = "
                                                            u"B.VINCODIGO WHERE V.VINCULO_TCE = '' AND B.EMPRESA = 1"_s;
        QTest::newRow("decreto não cadastrado") << u"SELECT COUNT(*) FROM DESALD A LEFT JOIN CADDECRETO E ON E.DECRETO = A.DECRETO "
                                                   u"WHERE E.DECRETO IS NULL AND EXTRACT(MONTH FROM A.DTLAN) = 2"_s;
        QTest::newRow("convênio sem parceiro") << u"SELECT COUNT(*) FROM CADCONV A LEFT JOIN DESFOR B ON B.CODIF = A.CODIF "
                                                  u"WHERE B.CODIF IS NULL AND A.EMPRESA = 1 AND A.VALOR > 0"_s;
        QTest::newRow("convênio sem vínculo") << u"SELECT COUNT(*) FROM CADCONV A LEFT JOIN VINCODIGO W ON W.VINGRUPO = A.VINGRUPO "
                                                 u"AND W.VINCODIGO = A.VINCODIGO WHERE W.VINGRUPO IS NULL AND A.EMPRESA = 1"_s;
    }

    void structureFaultsAreThere()
    {
        QFETCH(QString, sql);
        QVERIFY2(inteiro(sql) > 0, qPrintable(sql));
    }

    // The revenue files need headings at every level, deduction headings of
    // every kind, a revenue budget and revenue in every month, and the faults
    // they report.
    void revenueForTheRemittance()
    {
        // Shared fragment for the headings the remittance lists: valid, not yet sent (a NULL
        // ENVIADO_TCE counts as 'N'), and imported or derived from an imported synthetic origin;
        // each query prepends its SELECT and appends its own AND conditions.
        const QString listadas = u"FROM RECTAB A WHERE A.VALIDO = 'S' AND COALESCE(A.ENVIADO_TCE, 'N') <> 'S' AND "
                                 "(A.IMPORTADO = 'S' OR EXISTS (SELECT Y.CODRE FROM RECTAB Y WHERE Y.CODRE = A.CODRE_ORIGEM "
                                 "AND Y.IMPORTADO = 'S' AND Y.TIPO = 'S'))"_s;
        // Every level from 1 to 10 must be present among the listed headings.
        QCOMPARE(inteiro(u"SELECT COUNT(DISTINCT A.NIVEL) "_s + listadas + u" AND A.NIVEL BETWEEN 1 AND 10"_s), 10);
        QVERIFY(inteiro(u"SELECT COUNT(*) "_s + listadas + u" AND A.CODRE STARTING WITH '9' AND A.CODRE NOT STARTING WITH '9999'"_s) >= 5);
        QCOMPARE(inteiro(u"SELECT COUNT(*) "_s + listadas + u" AND A.CODRE STARTING WITH '9999'"_s), 1);
        QVERIFY(inteiro(u"SELECT COUNT(*) FROM RECTAB WHERE CODRE STARTING WITH '95'"_s) >= 5);
        QVERIFY(inteiro(u"SELECT COUNT(*) FROM RECORC_DEDUCOES WHERE COD_TCE STARTING WITH '917'"_s) >= 5);
        // Entity 1 must have revenue under 1911.39 in all twelve months.
        QCOMPARE(inteiro(u"SELECT COUNT(DISTINCT EXTRACT(MONTH FROM A.DTLAN)) FROM RECEIT A INNER JOIN RECDIS B "
                         "ON B.FICHA = A.FICHA WHERE B.EMPRESA = 1 AND B.CODRE STARTING WITH '1911.39'"_s), 12);
        QVERIFY(inteiro(u"SELECT COUNT(*) FROM RECORC WHERE EMPRESA = 1 AND TOTOR <> 0"_s) > 30);
        // planted: an imported heading without origin, two names for one code, revenue on 9000 and
        // on a heading missing from RECTAB, an expense line whose link is not registered
        QCOMPARE(inteiro(u"SELECT COUNT(*) "_s + listadas + u" AND A.IMPORTADO = 'S' AND A.CODRE_ORIGEM IS NULL"_s), 1);
        // Groups valid codes by their first 22 characters; exactly one group may carry more than
        // one name.
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM (SELECT SUBSTRING(CODRE FROM 1 FOR 22) AS C FROM RECTAB WHERE VALIDO = 'S' "
                         "GROUP BY 1 HAVING COUNT(DISTINCT NOMRE) > 1)"_s), 1);
        QVERIFY(inteiro(u"SELECT COUNT(*) FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA WHERE B.CODRE STARTING WITH '9000'"_s) > 0);
        QVERIFY(inteiro(u"SELECT COUNT(*) FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA WHERE B.EXTRA = 'N' AND "
                        "NOT EXISTS (SELECT 1 FROM RECTAB R WHERE R.CODRE = B.CODRE)"_s) > 0);
        // Exactly one expense budget line may carry a link that VINCODIGO does not register.
        QCOMPARE(inteiro(u"SELECT COUNT(*) FROM DESORC A WHERE NOT EXISTS (SELECT 1 FROM VINCODIGO C WHERE "
                         "C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO)"_s), 1);
    }

    // A folder holding a file is refused; with --substituir a second installation is built beside
    // that file, and its files and totals must match the first one.
    void refusesANonEmptyFolderAndIsDeterministic()
    {
        // Not empty: refused with a message, nothing touched.
        const QString outra = m_dir.path() + u"/outra/"_s;
        // A file written before the run is what makes the folder non-empty.
        QVERIFY(QDir().mkpath(outra));
        QFile f(outra + u"notas.txt"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("importante");
        f.close();
        ExecucaoDemo r = rodaDemo({u"--pasta"_s, outra});
        QVERIFY(r.codigo != 0);
        QVERIFY2(r.saida.contains(u"não está vazia"_s), qPrintable(r.saida));
        // A refused run must not have written TOLM.INI.
        QVERIFY(!QFile::exists(outra + u"TOLM.INI"_s));

        // With --substituir it is created next to what was there, which stays.
        r = rodaDemo({u"--pasta"_s, outra, u"--substituir"_s});
        QVERIFY2(r.codigo == 0, qPrintable(r.saida));
        // The file that was already there keeps its content byte for byte.
        QCOMPARE(conteudo(outra + u"notas.txt"_s), QByteArray("importante"));
        // Same seed, same data: the auxiliary files are identical and so are the totals.
        for (const QString &arq : {u"TABDEF/VEDEV_RECEITAS_2013.XML"_s, u"ARQ2025/LDOMETAS.XML"_s, u"TOLM.INI"_s}) {
            if (arq == u"TOLM.INI"_s)
                continue; // holds its own folder
            // Auxiliary files must be byte-identical between the two installations.
            QCOMPARE(conteudo(outra + arq), conteudo(m_pasta + arq));
        }
        // Five totals in one row, selected from Firebird's one-row RDB$DATABASE table.
        const QString totais = u"SELECT (SELECT COUNT(*) FROM CONDIA_TCE), (SELECT SUM(DEBIT) FROM CONDIA_TCE), "
                               u"(SELECT SUM(VADEM) FROM DESPES), (SELECT SUM(VAREC) FROM RECEIT), "
                               u"(SELECT COUNT(*) FROM DESFOR) FROM RDB$DATABASE"_s;
        // The first installation's totals are queried before m_conn closes; the second is opened
        // through its own TOLM.INI by the same path rules.
        db::RecordSet a = m_conn.query(totais);
        m_conn.close();
        db::Connection outraConexao;
        Ambiente amb = ambiente();
        amb.arquivoIni = outra + u"TOLM.INI"_s;
        outraConexao.open(ConexaoBeforeConnect(amb));
        db::RecordSet b = outraConexao.query(totais);
        outraConexao.close();
        // m_conn is reopened on the first demo before the comparison, so it is open again when
        // cleanupTestCase closes it.
        m_conn.open(ConexaoBeforeConnect(ambiente()));
        a.first();
        b.first();
        // Each total is compared as text, field by field.
        for (int i = 0; i < a.fieldCount(); ++i)
            QCOMPARE(b.value(i).toString(), a.value(i).toString());
    }
};

// Runs with a QCoreApplication: no GUI is needed.
QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
