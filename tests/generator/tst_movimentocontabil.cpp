// MovimentoContabil.xml alone: the entry numbering (grouping, numbers drawn,
// the lines it clears and keeps, the journal lock, everything or nothing,
// waiting for rows held by another connection) and the file itself.
#include "db/Connection.h"
#include "files/accounting/MovimentoContabil.h"
#include "files/accounting/NumeracaoLancamentos.h"
#include "generator/core/TransacaoUnica.h"
#include "tests/generator/Esperado.h"
#include "tests/generator/Instalacao.h"
#include "tests/generator/UmGerador.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <thread>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;
using vedev::test::Instalacao;
using vedev::test::UmGerador;

namespace {

struct LinhaDiario {
    int seq;
    int ug;
    QString data;     // dd.mm.yyyy
    QVariant ie;      // null: missing
    QVariant evento;  // null: missing
    QVariant chave;   // null: missing
    QString balco;
    QString debito, credito;
};
using Linhas = QList<LinhaDiario>;

// Accounts of the three accounting systems, and one the court's chart lacks.
const QString kP = u"11111021000000000"_s; // group P
const QString kO = u"62211000000000000"_s; // group O
const QString kC = u"71110000000000000"_s; // group C
const QString kFora = u"99999000000000000"_s;

void plano(Instalacao &inst)
{
    inst.db.exec(u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO) VALUES (?, 'BANCOS', 'A', 'P')"_s, {kP});
    inst.db.exec(u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO) VALUES (?, 'CREDITO DISPONIVEL', 'A', 'O')"_s, {kO});
    inst.db.exec(u"INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO) VALUES (?, 'GARANTIAS', 'A', 'C')"_s, {kC});
}

db::Value valor(const QVariant &v)
{
    if (v.isNull())
        return db::Value();
    if (v.typeId() == QMetaType::Int)
        return db::Value(v.toInt());
    return db::Value(v.toString());
}

void insere(Instalacao &inst, const Linhas &linhas)
{
    for (const LinhaDiario &l : linhas) {
        const QString historico = u"Lançamento nº "_s + QString::number(l.seq);
        inst.db.exec(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, DEBIT, CREDI, IE, EVENTO, CHAVE, DISCRI) "
                     u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                     {l.seq, l.ug, l.data, l.balco.isEmpty() ? db::Value() : db::Value(l.balco), l.debito, l.credito,
                      valor(l.ie), valor(l.evento), valor(l.chave), historico});
    }
}

qint64 gerador(Instalacao &inst)
{
    return inst.db.query(u"SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, 0) FROM RDB$DATABASE"_s).at(0, 0).toInt();
}

// SEQUENCIA -> SEQ_SAGRES (-1 for null).
QMap<int, qint64> numeros(Instalacao &inst)
{
    QMap<int, qint64> r;
    db::RecordSet rs = inst.db.query(u"SELECT SEQUENCIA, SEQ_SAGRES FROM CONDIA_TCE ORDER BY SEQUENCIA"_s);
    for (rs.first(); !rs.eof(); rs.next())
        r.insert(int(rs.value(u"SEQUENCIA").toInt()), rs.value(u"SEQ_SAGRES").isNull() ? -1 : rs.value(u"SEQ_SAGRES").toInt());
    return r;
}

QVariant trava(Instalacao &inst, int empresa)
{
    db::RecordSet rs = inst.db.query(u"SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?"_s, {empresa});
    rs.first();
    return rs.value(u"TRAVADIARIO").isNull() ? QVariant() : QVariant(rs.value(u"TRAVADIARIO").toDate());
}

LinhaDiario l(int seq, const QString &data, QVariant ie, QVariant evento, QVariant chave, const QString &balco = kP,
              int ug = 1, const QString &deb = u"10"_s, const QString &cre = u"0"_s)
{
    return {seq, ug, data, ie, evento, chave, balco, deb, cre};
}

} // namespace

Q_DECLARE_METATYPE(Linhas)

class TstMovimentoContabil : public QObject {
    Q_OBJECT
private slots:
    void agrupamento_data();
    void agrupamento();
    void linhasForaDoPeriodo_data();
    void linhasForaDoPeriodo();
    void travaDiario_data();
    void travaDiario();
    void arquivo_data();
    void arquivo();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void esperaRegistroEmUso_data();
    void esperaRegistroEmUso();
    void esperaOutraNumeracao();
    void arquivoNaoRasgadoPorOutraNumeracao();
    void muitasLinhasEmLotes();
};

// Lines of the 2nd bimester (March and April 2014); the expected number of
// each line relative to the generator's value before the run, 0 when the line
// gets none.
void TstMovimentoContabil::agrupamento_data()
{
    QTest::addColumn<Linhas>("linhas");
    QTest::addColumn<QList<int>>("relativos");
    const QString d1 = u"10.03.2014"_s, d2 = u"11.03.2014"_s;
    QTest::newRow("mesmo tipo, data, evento e chave") << Linhas{l(1, d1, 5, u"EMP"_s, u"7"_s), l(2, d1, 5, u"EMP"_s, u"7"_s)}
                                                      << QList<int>{1, 1};
    QTest::newRow("data diferente") << Linhas{l(1, d2, 5, u"EMP"_s, u"7"_s), l(2, d1, 5, u"EMP"_s, u"7"_s)}
                                    << QList<int>{2, 1};
    QTest::newRow("evento diferente") << Linhas{l(1, d1, 5, u"LIQ"_s, u"7"_s), l(2, d1, 5, u"EMP"_s, u"7"_s)}
                                      << QList<int>{2, 1};
    QTest::newRow("chave diferente") << Linhas{l(1, d1, 5, u"EMP"_s, u"8"_s), l(2, d1, 5, u"EMP"_s, u"7"_s)}
                                     << QList<int>{2, 1};
    // IE 2 is of type 1, IE 5 of type 2: type comes before the date.
    QTest::newRow("tipo diferente") << Linhas{l(1, d1, 5, u"EMP"_s, u"7"_s), l(2, d2, 2, u"EMP"_s, u"7"_s)}
                                    << QList<int>{2, 1};
    QTest::newRow("evento ausente conta como 0") << Linhas{l(1, d1, 5, QVariant(), u"7"_s), l(2, d1, 5, u"0"_s, u"7"_s)}
                                                 << QList<int>{1, 1};
    QTest::newRow("chave ausente conta como 0") << Linhas{l(1, d1, 5, u"EMP"_s, QVariant()), l(2, d1, 5, u"EMP"_s, u"0"_s)}
                                                << QList<int>{1, 1};
    QTest::newRow("duas entidades no mesmo lançamento")
        << Linhas{l(1, d1, 12, u"TRANSF"_s, u"3"_s, kP, 1), l(2, d1, 12, u"TRANSF"_s, u"3"_s, kP, 2)} << QList<int>{1, 1};
    QTest::newRow("sistemas contábeis no mesmo lançamento")
        << Linhas{l(1, d1, 5, u"EMP"_s, u"7"_s, kP), l(2, d1, 5, u"EMP"_s, u"7"_s, kO), l(3, d1, 5, u"EMP"_s, u"7"_s, kC)}
        << QList<int>{1, 1, 1};
    // Events 1 (type 1), 30 and 31 (type 2), 34 (type 3); a missing event is type 0, first.
    QTest::newRow("eventos 1, 30, 31, 34 e ausente")
        << Linhas{l(1, d1, 34, u"E"_s, u"1"_s), l(2, d1, 31, u"E"_s, u"1"_s), l(3, d1, 30, u"E"_s, u"1"_s),
                  l(4, d1, 1, u"E"_s, u"1"_s), l(5, d1, QVariant(), u"E"_s, u"1"_s)}
        << QList<int>{4, 3, 3, 2, 1};
    QTest::newRow("conta fora do plano do TCE") << Linhas{l(1, d1, 5, u"EMP"_s, u"7"_s, kFora), l(2, d1, 5, u"EMP"_s, u"7"_s)}
                                                << QList<int>{0, 1};
    QTest::newRow("linha sem conta") << Linhas{l(1, d1, 5, u"EMP"_s, u"7"_s, QString()), l(2, d1, 5, u"EMP"_s, u"7"_s)}
                                     << QList<int>{0, 1};
}

void TstMovimentoContabil::agrupamento()
{
    QFETCH(Linhas, linhas);
    QFETCH(QList<int>, relativos);
    Instalacao inst;
    plano(inst);
    inst.db.exec(u"DELETE FROM CONDIA_TCE"_s);
    inst.db.exec(u"ALTER SEQUENCE GEN_CONPLA_SAGRES_ID RESTART WITH 500"_s);
    insere(inst, linhas);
    const qint64 antes = gerador(inst);
    UmGerador h(inst, Referencia::bimestre(2));
    QVERIFY(!h.gera(arquivoMovimentoContabil()).isEmpty());
    const QMap<int, qint64> n = numeros(inst);
    QList<int> obtidos;
    for (const LinhaDiario &x : linhas)
        obtidos << (n.value(x.seq) < 0 ? 0 : int(n.value(x.seq) - antes));
    QCOMPARE(obtidos, relativos);
    QCOMPARE(gerador(inst), antes + *std::max_element(relativos.begin(), relativos.end()));
}

// Lines outside the period keep their numbers; the period's are numbered anew.
// The 7th renumbers only events 33 and 34 and lines still without number.
void TstMovimentoContabil::linhasForaDoPeriodo_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QList<int>>("mantidos"); // SEQUENCIAs keeping their old number
    QTest::newRow("02") << 2 << QList<int>{1, 4, 5};
    QTest::newRow("07") << 7 << QList<int>{1, 2};
}

void TstMovimentoContabil::linhasForaDoPeriodo()
{
    QFETCH(int, referencia);
    QFETCH(QList<int>, mantidos);
    Instalacao inst;
    plano(inst);
    inst.db.exec(u"DELETE FROM CONDIA_TCE"_s);
    insere(inst, {l(1, u"15.01.2014"_s, 5, u"EMP"_s, u"1"_s), l(2, u"15.03.2014"_s, 5, u"EMP"_s, u"2"_s),
                  l(3, u"16.03.2014"_s, 5, u"EMP"_s, u"3"_s), l(4, u"31.12.2014"_s, 33, u"ENC"_s, u"4"_s),
                  l(5, u"31.12.2014"_s, 34, u"ENC"_s, u"4"_s)});
    inst.db.exec(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = 100 + SEQUENCIA WHERE SEQUENCIA <> 3"_s);
    inst.db.exec(u"ALTER SEQUENCE GEN_CONPLA_SAGRES_ID RESTART WITH 900"_s);
    UmGerador h(inst, Referencia::todas().at(referencia));
    h.gera(arquivoMovimentoContabil());
    const QMap<int, qint64> n = numeros(inst);
    for (int seq = 1; seq <= 5; ++seq) {
        if (mantidos.contains(seq))
            QCOMPARE(n.value(seq), qint64(100 + seq));
        else
            QVERIFY2(n.value(seq) > 900, qPrintable(QString::number(seq)));
    }
}

// The lock is lifted only inside the numbering's transaction: afterwards it
// is what it was, for the entity and for the others.
void TstMovimentoContabil::travaDiario_data()
{
    QTest::addColumn<QVariant>("travada");
    QTest::newRow("entidade travada") << QVariant(QDate(2014, 12, 31));
    QTest::newRow("entidade sem trava") << QVariant();
}

void TstMovimentoContabil::travaDiario()
{
    QFETCH(QVariant, travada);
    Instalacao inst;
    plano(inst);
    insere(inst, {l(1, u"15.03.2014"_s, 5, u"EMP"_s, u"1"_s)});
    inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = 1"_s,
                 {travada.isNull() ? db::Value() : db::Value(travada.toDate())});
    inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = '30.04.2014' WHERE EMPRESA = 2"_s);
    UmGerador h(inst, Referencia::bimestre(2));
    QVERIFY(!h.gera(arquivoMovimentoContabil()).isEmpty());
    QCOMPARE(trava(inst, 1), travada);
    QCOMPARE(trava(inst, 2), QVariant(QDate(2014, 4, 30)));
    QVERIFY(numeros(inst).value(1) > 0);
}

void TstMovimentoContabil::arquivo_data()
{
    QTest::addColumn<int>("referencia");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("02") << 2 << u"MovimentoContabil/02.xml"_s;
    QTest::newRow("07") << 7 << u"MovimentoContabil/07.xml"_s;
}

// Debits and credits as records of their own (a line with both gives two
// with the same numbers), no record for amounts of 0.00, events 2 to 30 in a
// bimester and 2 to 34 in the 7th, the other entity's lines left out, and the
// line whose account the chart lacks logged.
void TstMovimentoContabil::arquivo()
{
    QFETCH(int, referencia);
    QFETCH(QString, esperado);
    Instalacao inst;
    plano(inst);
    inst.db.exec(u"DELETE FROM CONDIA_TCE"_s);
    inst.db.exec(u"ALTER SEQUENCE GEN_CONPLA_SAGRES_ID RESTART WITH 40"_s);
    insere(inst, {
        l(1, u"02.01.2014"_s, 1, u"ABERT"_s, u"1001"_s, kP, 1, u"1500"_s, u"0"_s),
        l(2, u"10.03.2014"_s, 4, u"EMP"_s, u"12"_s, kO, 1, u"250.75"_s, u"0"_s),
        l(3, u"10.03.2014"_s, 4, u"EMP"_s, u"12"_s, kO, 1, u"0"_s, u"250.75"_s),
        l(4, u"12.03.2014"_s, 7, u"PAG"_s, u"12"_s, kP, 1, u"80"_s, u"80"_s),
        l(5, u"12.03.2014"_s, 7, u"PAG"_s, u"12"_s, kP, 1, u"0"_s, u"0"_s),
        l(6, u"20.04.2014"_s, 12, u"TRANSF"_s, u"3"_s, kP, 2, u"30"_s, u"0"_s),
        l(7, u"21.04.2014"_s, 8, u"REC"_s, u"9"_s, kFora, 1, u"12.5"_s, u"0"_s),
        l(8, u"30.04.2014"_s, 30, u"AJ"_s, u"1"_s, kC, 1, u"1"_s, u"0"_s),
        l(9, u"30.04.2014"_s, 31, u"AJ"_s, u"1"_s, kC, 1, u"0"_s, u"1"_s),
        l(10, u"10.05.2014"_s, 5, u"ANU"_s, u"12"_s, kO, 1, u"5"_s, u"0"_s),
        l(11, u"31.12.2014"_s, 34, u"ENC-PAT"_s, u"ENC2014"_s, kP, 1, u"0"_s, u"99.99"_s),
    });
    UmGerador h(inst, Referencia::todas().at(referencia));
    const QString tipo = referencia == 7 ? u"07ª Remessa"_s : u"02º Bimestre"_s;
    QCOMPARE(h.gera(arquivoMovimentoContabil(), tipo), test::esperado(esperado));
    QCOMPARE(h.linhasLog(), QStringList{u"MovimentoContabil.xml|Impeditivo|Conta Contábil 99999000000000000 não existe no Plano de Contas do TCE: 1 linha(s) do diário sem número de lançamento (Registro: 7)"_s});
    QCOMPARE(h.visao.linhas.last().status, u"Arquivo com Erros Impeditivos"_s);
    QVERIFY(!h.visao.aguardeAberto);
    QVERIFY(h.visao.aguardes.contains(u"Aguarde\rPreparando Movimento..."_s));
    QVERIFY(h.visao.aguardes.contains(u"Aguarde\rSalvando Registros..."_s));
}

// A failure in the middle of the numbering (here a trigger that refuses a
// line of the second write statement) leaves the lock and every number as
// they were, is logged with the database's message, and writes no file.
// When "Cancelar" was pressed meanwhile, the failure is the statement the
// cancel interrupted: rolled back the same, but no error is logged and the
// file ends as a cancelled one.
void TstMovimentoContabil::falhaDesfazTudo_data()
{
    QTest::addColumn<bool>("cancelado");
    QTest::newRow("falha") << false;
    QTest::newRow("falha após Cancelar") << true;
}

void TstMovimentoContabil::falhaDesfazTudo()
{
    QFETCH(bool, cancelado);
    Instalacao inst;
    plano(inst);
    inst.db.exec(u"DELETE FROM CONDIA_TCE"_s);
    Linhas linhas;
    // one line per entry: one run per line, so the lines fill two write statements
    const int total = NumeracaoLancamentos::kFaixasPorLote + 500;
    for (int i = 1; i <= total; ++i)
        linhas << l(i, u"15.03.2014"_s, 5, u"EMP"_s, QString::number(i));
    insere(inst, linhas);
    inst.db.exec(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = 7 WHERE SEQUENCIA <= 10"_s);
    inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = '31.12.2014' WHERE EMPRESA = 1"_s);
    inst.db.exec(u"CREATE EXCEPTION E_TESTE 'linha recusada pelo teste'"_s);
    inst.db.exec(u"CREATE TRIGGER T_TESTE FOR CONDIA_TCE BEFORE UPDATE AS BEGIN "
                 u"IF (NEW.SEQ_SAGRES IS NOT NULL AND NEW.SEQUENCIA = "_s + QString::number(total - 100) + u") THEN EXCEPTION E_TESTE; END"_s);
    const QMap<int, qint64> antes = numeros(inst);

    UmGerador h(inst, Referencia::bimestre(2));
    if (cancelado) {
        h.visao.aoAguardar = [&](const QString &texto) {
            if (texto.contains(u"Salvando"_s))
                h.cancel.ativa();
        };
    }
    QCOMPARE(h.gera(arquivoMovimentoContabil()), QByteArray());
    QVERIFY(!QFileInfo::exists(inst.saida + u"MovimentoContabil.xml"_s));
    QCOMPARE(numeros(inst), antes);
    QCOMPARE(trava(inst, 1), QVariant(QDate(2014, 12, 31)));
    QVERIFY(!h.visao.aguardeAberto);
    if (cancelado) {
        QCOMPARE(h.linhasLog(), QStringList());
        QCOMPARE(h.visao.linhas.size(), 1);
        QVERIFY(!h.visao.linhas[0].preenchida);
        return;
    }
    const QStringList log = h.linhasLog();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log[0].startsWith(u"MovimentoContabil.xml|Impeditivo|Numeração dos lançamentos do diário não gravada, nada foi alterado: ("_s),
             qPrintable(log[0]));
    QVERIFY2(log[0].contains(u"linha recusada pelo teste"_s), qPrintable(log[0]));
    QCOMPARE(h.visao.linhas.size(), 1);
    QVERIFY(h.visao.linhas[0].preenchida);
    QCOMPARE(h.visao.linhas[0].status, u"Arquivo com Erros Impeditivos"_s);
    QCOMPARE(h.visao.linhas[0].registros, 0);
    QCOMPARE(h.visao.avancosGerais, 1);
    QVERIFY(!h.visao.aguardeAberto);
}

// Another connection holds a journal line of the period or the entity's row:
// the numbering waits with the window saying so, as every wait on another
// user's rows is said, and goes on when the other gives up or commits,
// whether between two waits or while a statement waits for the row (nothing
// it relies on was read before it had the row); it stops with nothing
// changed when "Cancelar" is pressed, and when the wait outlasts the limit
// (no file, the reason logged).
void TstMovimentoContabil::esperaRegistroEmUso_data()
{
    QTest::addColumn<QString>("bloqueio");
    QTest::addColumn<QString>("aguardado"); // the statement that waits for it
    QTest::addColumn<QString>("desfecho");  // desiste, confirma, confirmaDuranteEspera, cancela, esgota
    const struct { const char *nome, *sql, *antes; } bloqueios[] = {
        {"linha do diário", "UPDATE CONDIA_TCE SET DISCRI = 'EM EDIÇÃO' WHERE SEQUENCIA = 2", "UPDATE TABEMPRESA"},
        {"entidade", "UPDATE TABEMPRESA SET NOME = 'EM EDIÇÃO' WHERE EMPRESA = 1", "SELECT TRAVADIARIO FROM TABEMPRESA"},
    };
    for (const auto &b : bloqueios)
        for (const char *d : {"desiste", "confirma", "confirmaDuranteEspera", "cancela", "esgota"})
            QTest::newRow(qPrintable(QString::fromUtf8(b.nome) + u", "_s + QString::fromLatin1(d)))
                << QString::fromUtf8(b.sql) << QString::fromLatin1(b.antes) << QString::fromLatin1(d);
}

void TstMovimentoContabil::esperaRegistroEmUso()
{
    QFETCH(QString, bloqueio);
    QFETCH(QString, aguardado);
    QFETCH(QString, desfecho);
    Instalacao inst;
    plano(inst);
    inst.db.exec(u"DELETE FROM CONDIA_TCE"_s);
    insere(inst, {l(1, u"15.03.2014"_s, 5, u"EMP"_s, u"1"_s), l(2, u"16.03.2014"_s, 5, u"EMP"_s, u"2"_s)});
    inst.db.exec(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = 3"_s);
    inst.db.exec(u"UPDATE TABEMPRESA SET TRAVADIARIO = '31.12.2014' WHERE EMPRESA = 1"_s);
    const QMap<int, qint64> antes = numeros(inst);

    db::Connection outro;
    outro.open(inst.db.params());
    outro.startTransaction();
    outro.execute(bloqueio);

    // The other commits while the statement after `aguardado` waits for its row.
    std::atomic<bool> pronto{false};
    std::thread confirma;
    if (desfecho == u"confirmaDuranteEspera"_s) {
        inst.db.connection().setStatementObserver([&](const db::StatementRecord &r) {
            if (r.sql.startsWith(aguardado))
                pronto = true;
        });
        confirma = std::thread([&] {
            while (!pronto)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            outro.commit();
        });
    }

    UmGerador h(inst, Referencia::bimestre(2));
    h.servicos.limiteEspera = 2;
    bool tratada = false;
    h.visao.aoProcessar = [&] {
        if (h.visao.esperas.isEmpty() || tratada)
            return;
        tratada = true;
        if (desfecho == u"desiste"_s)
            outro.rollback();
        else if (desfecho == u"confirma"_s)
            outro.commit();
        else if (desfecho == u"cancela"_s)
            h.cancel.ativa();
    };
    QElapsedTimer relogio;
    relogio.start();
    const QByteArray bytes = h.gera(arquivoMovimentoContabil());
    const qint64 decorrido = relogio.elapsed();
    if (confirma.joinable())
        confirma.join();
    inst.db.connection().setStatementObserver({});
    if (outro.inTransaction())
        outro.rollback();
    outro.close();

    QCOMPARE(trava(inst, 1), QVariant(QDate(2014, 12, 31)));
    QCOMPARE(h.visao.esperas, QStringList{kTextoEspera});
    if (desfecho == u"cancela"_s || desfecho == u"esgota"_s) {
        QCOMPARE(bytes, QByteArray());
        QCOMPARE(numeros(inst), antes);
        QVERIFY(!h.visao.linhas.last().preenchida || desfecho == u"esgota"_s);
        if (desfecho == u"cancela"_s) {
            QCOMPARE(h.linhasLog(), QStringList());
        } else {
            QVERIFY2(decorrido >= 2000 && decorrido < 30000, qPrintable(QString::number(decorrido)));
            QCOMPARE(h.linhasLog(),
                     QStringList{u"MovimentoContabil.xml|Impeditivo|Numeração dos lançamentos do diário não gravada, nada foi "
                                 u"alterado: A atualização atual conflita com outro processo na rede. O Registro pode "
                                 u"estar sendo atualizado por outro Usuário."_s});
        }
    } else {
        QVERIFY(!bytes.isEmpty());
        QVERIFY(numeros(inst).value(1) != 3 && numeros(inst).value(2) != 3);
        QCOMPARE(h.linhasLog(), QStringList());
        QCOMPARE(h.visao.aguardes.last(), u"Aguarde\rSalvando Registros..."_s);
    }
    QVERIFY(!h.visao.aguardeAberto);
}

// Another workstation's numbering is under way (it holds what every
// numbering takes first): this one waits, said so, before it changes
// anything, and then numbers once, without starting over.
void TstMovimentoContabil::esperaOutraNumeracao()
{
    Instalacao inst;
    plano(inst);
    inst.db.exec(u"DELETE FROM CONDIA_TCE"_s);
    insere(inst, {l(1, u"15.03.2014"_s, 5, u"EMP"_s, u"1"_s), l(2, u"15.03.2014"_s, 5, u"EMP"_s, u"1"_s, kO, 2),
                  l(3, u"16.03.2014"_s, 5, u"EMP"_s, u"2"_s)});
    db::Connection outro;
    outro.open(inst.db.params());
    outro.startTransaction();
    outro.query(u"SELECT MEXER FROM CADCLI WITH LOCK"_s);
    outro.execute(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = 900 WHERE SEQUENCIA = 3"_s);

    int limpezas = 0;
    inst.db.connection().setStatementObserver([&](const db::StatementRecord &r) {
        if (r.sql.startsWith(u"update CONDIA_TCE set SEQ_SAGRES = Null"_s))
            ++limpezas;
    });
    UmGerador h(inst, Referencia::bimestre(2));
    h.servicos.limiteEspera = 30;
    int processados = 0;
    h.visao.aoProcessar = [&] {
        // The other finishes a moment after this one has said it waits.
        if (!h.visao.esperas.isEmpty() && outro.inTransaction() && ++processados == 3)
            outro.commit();
    };
    const QByteArray bytes = h.gera(arquivoMovimentoContabil());
    inst.db.connection().setStatementObserver({});
    if (outro.inTransaction())
        outro.rollback();
    QCOMPARE(h.visao.esperas, QStringList{kTextoEspera});
    QCOMPARE(limpezas, 1); // nothing was cleared before the other had finished
    QCOMPARE(h.linhasLog(), QStringList());
    QVERIFY(!bytes.isEmpty());
    const QMap<int, qint64> n = numeros(inst);
    QVERIFY(n.value(1) > 0 && n.value(1) == n.value(2) && n.value(3) > 0 && n.value(3) != n.value(1));
    QVERIFY(n.value(3) != 900); // the other's number was cleared and given anew, as the period's are
}

// Another workstation renumbers the period between this run's numbering and
// its reading of the file: the file still shows one numbering, each entry
// whole, the one this run gave.
void TstMovimentoContabil::arquivoNaoRasgadoPorOutraNumeracao()
{
    Instalacao inst;
    plano(inst);
    inst.db.exec(u"DELETE FROM CONDIA_TCE"_s);
    Linhas linhas;
    for (int i = 0; i < 1500; ++i) {
        const QString dia = u"%1.03.2014"_s.arg(1 + i % 28, 2, 10, QChar(u'0'));
        linhas.append(l(2 * i + 1, dia, 5, u"EMP"_s, QString::number(i), kP, 1, u"10"_s, u"0"_s));
        linhas.append(l(2 * i + 2, dia, 5, u"EMP"_s, QString::number(i), kO, 1, u"0"_s, u"10"_s));
    }
    insere(inst, linhas);
    db::Connection outro;
    outro.open(inst.db.params());
    UmGerador h(inst, Referencia::bimestre(2));
    bool numerou = false, renumerado = false;
    inst.db.connection().setStatementObserver([&](const db::StatementRecord &r) {
        // The first read after this run's numbering committed: one new number per line, committed.
        if (r.inTransaction)
            numerou = true;
        else if (numerou && !renumerado) {
            renumerado = true;
            outro.execute(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = SEQUENCIA + 1000000"_s);
        }
    });
    const QByteArray bytes = h.gera(arquivoMovimentoContabil());
    inst.db.connection().setStatementObserver({});
    QVERIFY(renumerado);
    // Every entry number in the file has its debit and its credit.
    QMap<QString, int> porNumero;
    const QString texto = QString::fromLatin1(bytes);
    qsizetype i = 0;
    while ((i = texto.indexOf(u"<numeroLancamento>"_s, i)) >= 0) {
        i += 18;
        ++porNumero[texto.mid(i, texto.indexOf(u'<', i) - i)];
    }
    QCOMPARE(porNumero.size(), 1500);
    for (auto it = porNumero.cbegin(); it != porNumero.cend(); ++it)
        QVERIFY2(it.value() == 2, qPrintable(it.key()));
}

// Several write statements; every line gets its entry's number.
void TstMovimentoContabil::muitasLinhasEmLotes()
{
    Instalacao inst;
    plano(inst);
    inst.db.exec(u"DELETE FROM CONDIA_TCE"_s);
    inst.db.exec(u"ALTER SEQUENCE GEN_CONPLA_SAGRES_ID RESTART WITH 0"_s);
    Linhas linhas;
    // pairs of consecutive lines per entry: a run of two lines each, three write statements
    const int total = 4 * NumeracaoLancamentos::kFaixasPorLote + 7;
    for (int i = 1; i <= total; ++i)
        linhas << l(i, u"15.03.2014"_s, 5, u"EMP"_s, QString::number(100000 + (i % 2 ? i : i - 1) / 2).rightJustified(7, u'0'));
    insere(inst, linhas);
    UmGerador h(inst, Referencia::bimestre(2));
    QVERIFY(!h.gera(arquivoMovimentoContabil()).isEmpty());
    const QMap<int, qint64> n = numeros(inst);
    for (int i = 1; i <= total; ++i)
        QCOMPARE(n.value(i), qint64((i + 1) / 2));
    QCOMPARE(h.visao.maximoAguarde, 0);
    QCOMPARE(h.visao.avancosAguarde, total);
}

QTEST_GUILESS_MAIN(TstMovimentoContabil)
#include "tst_movimentocontabil.moc"
