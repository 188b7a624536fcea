// vedev-gerar killed at random moments of the entry numbering: whenever it
// dies, the journal's entry numbers and the entities' lock dates are exactly
// as before the run or exactly as after it, never in between. Each process
// gets its own engine lock folder: one killed while holding the embedded
// engine's shared memory would block every later attach through that folder.
#include "db/Connection.h"
#include "db/SqlScript.h"
#include "tests/cli/PastaGerar.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

// The clearing statement: the numbering's transaction is under way once the
// statement log shows it.
constexpr char kInicioNumeracao[] = "update CONDIA_TCE set SEQ_SAGRES = Null";
constexpr int kLinhas = 20000;
constexpr int kInterrupcoes = 20;

struct Estado {
    QMap<int, qint64> numeros; // SEQUENCIA -> SEQ_SAGRES (-1: null)
    QList<QVariant> travas;    // TRAVADIARIO of entities 1 and 2
    bool operator==(const Estado &o) const { return numeros == o.numeros && travas == o.travas; }
};

class Instalacao : public test::PastaGerar {
public:
    Instalacao() { modelo = raiz + u"modelo.fdb"_s; }

    // A municipality whose 2nd bimester has kLinhas journal lines, numbered
    // by an earlier run, among lines of other months.
    void criaModelo()
    {
        db::ConnectionParams p;
        p.database = modelo;
        db::criaBancoDoEsquema(p, false);
        db::Connection c;
        c.open(p);
        c.execute(u"INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (2014, 'MUNICIPIO', 1)"_s);
        c.execute(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE, TRAVADIARIO) VALUES (1, 'PREFEITURA', '01.234.567/0001-89', '010201', '31.12.2014')"_s);
        c.execute(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE, TRAVADIARIO) VALUES (2, 'CAMARA', '98.765.432/0001-10', '020101', '31.01.2014')"_s);
        c.execute(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('1', '02', '01', '010201', 'ADMINISTRACAO', 1)"_s);
        c.execute(u"INSERT INTO CONPLA_TCE_MES (UG, MES) VALUES (1, 4)"_s);
        c.execute(u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO) VALUES ('11111021000000000', 'BANCOS', 'A', 'P')"_s);
        c.execute(u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO) VALUES ('62211000000000000', 'CREDITO', 'A', 'O')"_s);
        c.execute(u"ALTER SEQUENCE GEN_CONPLA_SAGRES_ID RESTART WITH 100000"_s);
        db::Transaction t(c);
        for (int i = 1; i <= kLinhas + 2000; ++i) {
            // two lines per entry; the first 2000 lines fall in January
            const QDate data = i <= 2000 ? QDate(2014, 1, 1 + i % 28) : QDate(2014, 3 + i % 2, 1 + (i / 2) % 28);
            c.execute(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE, EVENTO, CHAVE, DISCRI, SEQ_SAGRES) "
                      u"VALUES (?, ?, ?, ?, ?, ?, ?, 'EV', ?, 'HISTORICO', ?)"_s,
                      {i, 1 + i % 2, data, i % 2 ? u"11111021000000000"_s : u"62211000000000000"_s, i % 2 ? 10 : 0,
                       i % 2 ? 0 : 10, 4 + i % 20, QString::number((i + 1) / 2), 5000 + i / 3});
        }
        t.commit();
        c.close();
    }

    Estado estado()
    {
        db::ConnectionParams p;
        p.database = banco;
        db::Connection c;
        c.open(p);
        Estado e;
        db::RecordSet rs = c.query(u"SELECT SEQUENCIA, SEQ_SAGRES FROM CONDIA_TCE"_s);
        for (rs.first(); !rs.eof(); rs.next())
            e.numeros.insert(int(rs.value(u"SEQUENCIA").toInt()),
                             rs.value(u"SEQ_SAGRES").isNull() ? -1 : rs.value(u"SEQ_SAGRES").toInt());
        db::RecordSet t = c.query(u"SELECT TRAVADIARIO FROM TABEMPRESA ORDER BY EMPRESA"_s);
        for (t.first(); !t.eof(); t.next())
            e.travas << (t.value(u"TRAVADIARIO").isNull() ? QVariant() : QVariant(t.value(u"TRAVADIARIO").toDate()));
        c.close();
        return e;
    }

    void restauraModelo()
    {
        QFile::remove(banco);
        QVERIFY(QFile::copy(modelo, banco));
        QFile(banco).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // Starts vedev-gerar for the 2nd bimester with a lock folder of its own.
    void inicia(QProcess &p, int n)
    {
        registro = raiz + u"registro"_s + QString::number(n) + u".sql"_s;
        QFile::remove(registro);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"FIREBIRD_LOCK"_s, raiz + u"fblock"_s + QString::number(n));
        p.setProcessEnvironment(env);
        p.setProgram(programa);
        p.setArguments({u"--referencia"_s, u"02"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, raiz + u"saida"_s,
                        u"--registro-sql"_s, registro});
        p.start();
    }

    // Waits until the numbering's transaction has begun (false: the program ended first).
    bool aguardaNumeracao(QProcess &p)
    {
        QFile f(registro);
        while (p.state() != QProcess::NotRunning) {
            if (f.exists() && f.open(QIODevice::ReadOnly)) {
                const bool achou = f.readAll().contains(kInicioNumeracao);
                f.close();
                if (achou)
                    return true;
            }
            p.waitForFinished(2);
        }
        return false;
    }

    QString modelo, registro;
};

} // namespace

class TstNumeracaoInterrompida : public QObject {
    Q_OBJECT
private slots:
    void antesOuDepois();
};

void TstNumeracaoInterrompida::antesOuDepois()
{
    Instalacao inst;
    inst.criaModelo();

    // The whole run once: the state after it, and how long it runs from the
    // start of the numbering.
    inst.restauraModelo();
    const Estado antes = inst.estado();
    QProcess p;
    inst.inicia(p, 0);
    QVERIFY(inst.aguardaNumeracao(p));
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(p.waitForFinished(300000));
    const qint64 duracao = relogio.elapsed();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() <= 2, p.readAllStandardError().constData());
    const Estado depois = inst.estado();
    QVERIFY(!(antes == depois));
    QCOMPARE(depois.travas, antes.travas);

    const quint32 semente = QRandomGenerator::global()->generate();
    QRandomGenerator sorte(semente);
    int mortos = 0, comoAntes = 0, comoDepois = 0;
    for (int n = 1; n <= kInterrupcoes; ++n) {
        inst.restauraModelo();
        QProcess q;
        inst.inicia(q, n);
        if (inst.aguardaNumeracao(q)) {
            QThread::msleep(sorte.bounded(quint32(duracao + duracao / 5 + 1)));
            if (q.state() != QProcess::NotRunning) {
                q.kill();
                ++mortos;
            }
        }
        QVERIFY(q.waitForFinished(300000));
        const Estado e = inst.estado();
        if (e == antes)
            ++comoAntes;
        else if (e == depois)
            ++comoDepois;
        else
            QFAIL(qPrintable(u"interrupção %1 (semente %2): estado intermediário"_s.arg(n).arg(semente)));
    }
    qInfo("numeração de %d linhas: %lld ms do início ao fim do programa; %d execuções interrompidas ao acaso "
          "(semente %u): %d mortas, %d como antes, %d como depois",
          kLinhas, duracao, kInterrupcoes, semente, mortos, comoAntes, comoDepois);
    QVERIFY(mortos > 0);
}

QTEST_GUILESS_MAIN(TstNumeracaoInterrompida)
#include "tst_numeracaointerrompida.moc"
