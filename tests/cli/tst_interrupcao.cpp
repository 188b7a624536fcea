// vedev-gerar killed at random moments: the suite's data is never
// half-changed. After each kill the journal lock and the corrected account
// codes are exactly as before the run or exactly as after it, and a new run
// then works.
#include "db/Connection.h"
#include "db/SqlScript.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

const QDate kTrava(2014, 6, 30);
constexpr int kLinhasDiario = 2436;

class Instalacao {
public:
    Instalacao()
    {
        raiz = dir.path() + u"/"_s;
        QDir().mkpath(raiz + u"TOLM_8/ARQ2014"_s);
        QDir().mkpath(raiz + u"TOLM_8/TABDEF"_s);
        QDir().mkpath(raiz + u"saida"_s);
        // The court's revenue table: its four text fields, no rows.
        db::RecordSet receitas(u"cdsContaReceita"_s);
        receitas.setFields({{u"CODIGO"_s, db::FieldType::Text, 30}, {u"DESCRICAO"_s, db::FieldType::Text, 256},
                            {u"TIPO"_s, db::FieldType::Text, 10}, {u"NIVEL"_s, db::FieldType::Text, 10}});
        receitas.createDataSet();
        receitas.saveToFile(raiz + u"TOLM_8/TABDEF/VEDEV_RECEITAS_2013.XML"_s);
        escreve(raiz + u"TOLM.INI"_s, "[TOLM]\r\nAno=2014\r\nCaminho_Base_Dados=" + (raiz + u"TOLM_8/"_s).toUtf8() + "\r\n");
        params.database = raiz + u"TOLM_8/ARQ2014/TOLM2014.FDB"_s;
        modelo = raiz + u"MODELO.FDB"_s;

        db::ConnectionParams p = params;
        p.database = modelo;
        db::criaBancoDoEsquema(p);
        db::Connection c;
        c.open(p);
        c.execute(u"INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (2014, 'MUNICIPIO', 1)"_s);
        c.execute(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE, TRAVADIARIO) VALUES (1, 'PREFEITURA MUNICIPAL', '01.234.567/0001-89', '010201', '30.06.2014')"_s);
        c.execute(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('1', '02', '01', '010201', 'SECRETARIA DE ADMINISTRACAO', 1)"_s);
        for (int mes : {2, 12})
            c.execute(u"INSERT INTO CONPLA_TCE_MES (UG, MES) VALUES (1, ?)"_s, {db::Value(mes)});
        // The bank-account heading's 18-digit code, in the chart, a bank account and the journal.
        c.execute(u"INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES ('111110210000000000', 'A')"_s);
        c.execute(u"INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE) VALUES ('1', '111110', '111110210000000000')"_s);
        c.startTransaction();
        for (int i = 1; i <= kLinhasDiario; ++i)
            c.execute(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE) VALUES (?, 1, '10.01.2014', '111110210000000000', 1, 0, 1)"_s,
                      {db::Value(i)});
        c.execute(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE) VALUES (99999, 1, '31.12.2014', '11111021000000000', 0, 0, 33)"_s);
        c.commit();
        c.close();
        programa = qEnvironmentVariable("VEDEV_BINARY_DIR", QStringLiteral(VEDEV_BINARY_DIR)) + u"/bin/vedev-gerar"_s;
    }

    static void escreve(const QString &caminho, const QByteArray &conteudo)
    {
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(conteudo);
    }

    bool restaura()
    {
        QFile::remove(params.database);
        return QFile::copy(modelo, params.database);
    }

    // The run; `sinal` (SIGKILL by default) after `matarApos` ms unless negative. Its own lock folder:
    // a process killed holding the engine's shared memory must not block the others.
    int roda(const QString &referencia, int matarApos, int sinal = SIGKILL)
    {
        QTemporaryDir trava;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"FIREBIRD_LOCK"_s, trava.path());
        p.setProcessEnvironment(env);
        p.setProgram(programa);
        p.setArguments({u"--referencia"_s, referencia, u"--entidade"_s, u"1"_s, u"--pasta"_s, raiz + u"saida"_s,
                        u"--config"_s, raiz + u"TOLM.INI"_s});
        p.start();
        if (!p.waitForStarted())
            return -3;
        if (matarApos >= 0 && !p.waitForFinished(matarApos)) {
            ::kill(pid_t(p.processId()), sinal);
            if (sinal == SIGKILL) {
                p.waitForFinished(60000);
                return -1;
            }
        }
        p.waitForFinished(120000);
        // Ended by a signal: -1000 - its number.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1000 - p.exitCode();
    }

    struct Estado {
        QVariant trava;
        int corrigidos = 0; // rows of chart, bank accounts and journal with the 17-digit code
        int antigos = 0;    // ... and with the 18-digit one
    };
    Estado estado()
    {
        db::Connection c;
        c.open(params);
        Estado e;
        db::RecordSet rs = c.query(u"SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"_s);
        rs.first();
        e.trava = rs.value(u"TRAVADIARIO").isNull() ? QVariant() : QVariant(rs.value(u"TRAVADIARIO").toDate());
        const auto conta = [&](const QString &sql) { return int(c.query(sql).at(0, 0).toInt()); };
        e.corrigidos = conta(u"SELECT COUNT(*) FROM CONPLA_TCE WHERE BALCO = '11111021000000000'"_s)
            + conta(u"SELECT COUNT(*) FROM DESCON WHERE BALCO_TCE = '11111021000000000'"_s)
            + conta(u"SELECT COUNT(*) FROM CONDIA_TCE WHERE BALCO = '11111021000000000' AND IE = 1"_s);
        e.antigos = conta(u"SELECT COUNT(*) FROM CONPLA_TCE WHERE BALCO = '111110210000000000'"_s)
            + conta(u"SELECT COUNT(*) FROM DESCON WHERE BALCO_TCE = '111110210000000000'"_s)
            + conta(u"SELECT COUNT(*) FROM CONDIA_TCE WHERE BALCO = '111110210000000000'"_s);
        c.close();
        return e;
    }

    QTemporaryDir dir;
    QString raiz, modelo, programa;
    db::ConnectionParams params;
};

} // namespace

class TstInterrupcao : public QObject {
    Q_OBJECT
private slots:
    void mortesAleatorias_data();
    void mortesAleatorias();
    void sinaisAleatorios_data();
    void sinaisAleatorios();
};

void TstInterrupcao::mortesAleatorias_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QDate>("travaDepois");
    QTest::newRow("01") << u"01"_s << kTrava;              // the lock never moves back
    QTest::newRow("07") << u"07"_s << QDate(2014, 12, 31); // moved up to the year's end
}

void TstInterrupcao::mortesAleatorias()
{
    QFETCH(QString, referencia);
    QFETCH(QDate, travaDepois);
    Instalacao inst;
    const int total = 2 + kLinhasDiario; // chart + bank account + journal lines

    // A whole run, to know how long one takes and what "after" is.
    QVERIFY(inst.restaura());
    QElapsedTimer t;
    t.start();
    const int codigo = inst.roda(referencia, -1);
    const int duracao = int(t.elapsed());
    QVERIFY2(codigo >= 0 && codigo <= 2, qPrintable(QString::number(codigo)));
    const Instalacao::Estado depois = inst.estado();
    QCOMPARE(depois.trava, QVariant(travaDepois));
    QCOMPARE(depois.corrigidos, total);

    const quint32 semente = QRandomGenerator::securelySeeded().generate();
    QRandomGenerator aleatorio(semente);
    int mortes = 0, intocados = 0, corrigidosSemTrava = 0, completos = 0;
    // 26 kills per reference, over both references more than fifty.
    for (int tentativa = 0; mortes < 26 && tentativa < 80; ++tentativa) {
        QVERIFY(inst.restaura());
        const int apos = int(aleatorio.bounded(qMax(duracao, 50)));
        if (inst.roda(referencia, apos) != -1)
            continue; // it finished first
        ++mortes;
        const Instalacao::Estado e = inst.estado();
        const QString visto = u"semente %1, morte após %2 ms: trava %3, %4 corrigidos, %5 antigos"_s.arg(semente)
                                  .arg(apos).arg(e.trava.toDate().toString(u"dd/MM/yyyy"_s)).arg(e.corrigidos).arg(e.antigos);
        // Never unlocked, never moved backwards, codes all or nothing.
        QVERIFY2(e.trava.isValid(), qPrintable(visto));
        QVERIFY2((e.corrigidos == 0 && e.antigos == total) || (e.corrigidos == total && e.antigos == 0), qPrintable(visto));
        if (e.corrigidos == 0) {
            QVERIFY2(e.trava == QVariant(kTrava), qPrintable(visto));
            ++intocados;
        } else if (e.trava == QVariant(travaDepois)) {
            ++completos;
        } else {
            // Killed between the correction and the final lock: the lock as before.
            QVERIFY2(e.trava == QVariant(kTrava), qPrintable(visto));
            ++corrigidosSemTrava;
        }
        // Every few kills, and after the last one, a run on what the kill left works.
        if (mortes % 5 == 0) {
            const int r = inst.roda(referencia, -1);
            QVERIFY2(r >= 0 && r <= 2, qPrintable(visto + u", nova execução: "_s + QString::number(r)));
            const Instalacao::Estado n = inst.estado();
            QCOMPARE(n.trava, QVariant(travaDepois));
            QCOMPARE(n.corrigidos, total);
        }
    }
    qInfo("%s: %d mortes (execução completa em %d ms): %d antes de tudo, %d com códigos corrigidos e trava anterior, "
          "%d completas; semente %u",
          qPrintable(referencia), mortes, duracao, intocados, corrigidosSemTrava, completos, semente);
    QCOMPARE(mortes, 26);
    QVERIFY(inst.restaura());
    const int r = inst.roda(referencia, -1);
    QVERIFY2(r >= 0 && r <= 2, qPrintable(QString::number(r)));
}

void TstInterrupcao::sinaisAleatorios_data()
{
    QTest::addColumn<int>("sinal");
    QTest::addColumn<int>("tentativas");
    QTest::addColumn<int>("janela"); // ms from the start the signal may come in; 0: a whole run
    QTest::newRow("Ctrl-C") << int(SIGINT) << 15 << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 15 << 0;
    // The first second: start-up, the first attach, the checks.
    QTest::newRow("Ctrl-C no primeiro segundo") << int(SIGINT) << 50 << 1000;
}

// Ctrl-C or SIGTERM at any moment, from the program's start (while it
// connects) to its end: a cancelled run (130) or a finished one, never a
// crash, never a failure, and the data never half-changed.
void TstInterrupcao::sinaisAleatorios()
{
    QFETCH(int, sinal);
    QFETCH(int, tentativas);
    QFETCH(int, janela);
    Instalacao inst;
    const int total = 2 + kLinhasDiario;
    QVERIFY(inst.restaura());
    QElapsedTimer t;
    t.start();
    QVERIFY(inst.roda(u"07"_s, -1) >= 0);
    const int duracao = int(t.elapsed());
    const quint32 semente = QRandomGenerator::securelySeeded().generate();
    QRandomGenerator aleatorio(semente);
    int cancelados = 0, terminados = 0, antesDoPrograma = 0;
    for (int i = 0; i < tentativas; ++i) {
        QVERIFY(inst.restaura());
        const int apos = int(aleatorio.bounded(janela > 0 ? janela : qMax(duracao, 50)));
        const int r = inst.roda(u"07"_s, apos, sinal);
        const QString visto = u"semente %1, sinal após %2 ms: saída %3"_s.arg(semente).arg(apos).arg(r);
        // The signal's own default action can only end the process before
        // main has run (nothing touched yet); never a crash, never a failure.
        QVERIFY2(r == 130 || (r >= 0 && r <= 2) || r == -1000 - sinal, qPrintable(visto));
        (r == 130 ? cancelados : r >= 0 ? terminados : antesDoPrograma)++;
        const Instalacao::Estado e = inst.estado();
        QVERIFY2(e.trava.isValid(), qPrintable(visto));
        QVERIFY2(e.corrigidos == 0 || e.corrigidos == total, qPrintable(visto));
    }
    qInfo("%d cancelados, %d terminados, %d antes do início do programa (execução completa em %d ms); semente %u",
          cancelados, terminados, antesDoPrograma, duracao, semente);
}

QTEST_GUILESS_MAIN(TstInterrupcao)
#include "tst_interrupcao.moc"
