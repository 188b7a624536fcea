// Several workstations on one server database: vedev-gerar runs of different
// entities and references at once against a Firebird server on loopback
// (tools/fbserver.sh), on a copy of the demo's database, each compared with
// the same run made alone on a fresh copy.
#include "conferencia/core/Cruzamentos.h"
#include "conferencia/core/LeituraArquivo.h"
#include "db/Connection.h"
#include "files/accounting/MovimentoContabil.h"
#include "tests/support/ServidorTeste.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

const QString kEspera = u"Aguardando a liberação de registros em uso por outro usuário"_s;
constexpr int kAno = 2025;

struct Trabalho {
    int entidade;
    QString referencia;
    QString subpasta() const
    {
        return referencia == u"00"_s ? u"ORC_INICIAL"_s : u"BIM"_s + referencia + QString::number(kAno);
    }
    QString nome() const { return QString::number(entidade) + u'-' + referencia; }
};

// One run of the program, started and followed as it goes.
struct Estacao {
    std::unique_ptr<QProcess> p;
    QString pasta, registro, saida, erro;
    int codigo = -1;

    void le()
    {
        saida += QString::fromLocal8Bit(p->readAllStandardOutput());
        erro += QString::fromLocal8Bit(p->readAllStandardError());
    }
    bool terminou()
    {
        if (p->state() != QProcess::NotRunning)
            return false;
        le();
        if (codigo == -1)
            codigo = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
        return true;
    }
};

// The journal file as its entries: each entry the set of its records'
// keys (register and side), whatever numbers the entries were given; and
// every record without its entry number. Empty list when the file is missing.
struct Movimento {
    QSet<QStringList> lancamentos;
    QStringList linhas;
    QStringList desequilibrados;
};

Movimento movimento(const QString &arquivo)
{
    Movimento m;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    QList<conferencia::Achado> achados;
    const conferencia::ArquivoLido lido =
        conferencia::leArquivo(QFileInfo(arquivo).fileName(), f.readAll(), arquivoMovimentoContabil(), achados);
    QMap<QString, QStringList> porNumero;
    QMap<QString, qint64> saldo;
    for (const conferencia::RegistroLido &r : lido.registros) {
        const QString numero = r.valor(u"numeroLancamento");
        porNumero[numero].append(r.valor(u"numeroRegistro") + r.valor(u"identificador"));
        QStringList campos;
        for (const auto &[elemento, valor] : r.campos)
            if (elemento != u"numeroLancamento"_s)
                campos << elemento + u'=' + valor;
        m.linhas << campos.join(u'|');
        qint64 centavos = 0;
        conferencia::centavos(r.valor(u"valor"), centavos);
        saldo[numero] += r.valor(u"identificador") == u"D"_s ? centavos : -centavos;
    }
    for (QStringList l : std::as_const(porNumero)) {
        l.sort();
        m.lancamentos.insert(l);
    }
    for (auto it = saldo.cbegin(); it != saldo.cend(); ++it)
        if (it.value() != 0)
            m.desequilibrados << it.key();
    m.linhas.sort();
    return m;
}

} // namespace

class TstEstacoes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void numeracoesAoMesmoTempo();
    void estacoesSoltas();
    void linhaDoDiarioPresa();
    void entidadePresaNoFim();

private:
    QString base(const QString &nome);
    db::ConnectionParams params(const QString &nome) const;
    std::unique_ptr<Estacao> inicia(const QString &ini, const Trabalho &t, const QString &nome,
                                    const QStringList &extra = {});
    void espera(Estacao &e, int ms = 300000);
    void sozinho(const Trabalho &t);
    void comparaComSozinho(const Trabalho &t, const Estacao &e);

    test::ServidorTeste m_servidor;
    QString m_port, m_dir;
    QTemporaryDir m_tmp;
    QString m_demo, m_banco, m_programa;
    QMap<QString, std::shared_ptr<Estacao>> m_sozinhos;
};

void TstEstacoes::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_programa = qEnvironmentVariable("VEDEV_BINARY_DIR", QStringLiteral(VEDEV_BINARY_DIR)) + u"/bin/vedev-gerar"_s;
    if (!m_servidor.inicia()) {
        if (qEnvironmentVariable("CI") == u"true"_s)
            QFAIL(qPrintable(m_servidor.erro()));
        QSKIP(qPrintable(m_servidor.erro()));
    }
    m_port = m_servidor.porta();
    m_dir = m_servidor.pasta();
    // The demo's small municipality: four entities, a year of journal.
    m_demo = m_tmp.path() + u"/demo/"_s;
    QProcess demo;
    demo.start(qEnvironmentVariable("VEDEV_BINARY_DIR", QStringLiteral(VEDEV_BINARY_DIR)) + u"/bin/vedev-demo"_s,
               {u"--pasta"_s, m_demo, u"--ano"_s, QString::number(kAno), u"--escala"_s, u"1"_s});
    QVERIFY(demo.waitForFinished(10 * 60 * 1000));
    QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());
    m_banco = m_demo + u"ARQ"_s + QString::number(kAno) + u"/TOLM"_s + QString::number(kAno) + u".FDB"_s;
    QVERIFY(QFileInfo::exists(m_banco));

    for (const Trabalho &t : {Trabalho{1, u"07"_s}, Trabalho{2, u"06"_s}, Trabalho{3, u"02"_s}, Trabalho{4, u"02"_s}})
        sozinho(t);
}

// A fresh copy of the demo's database where the server keeps its files, and
// a TOLM.INI that reaches it through the server (the auxiliary tables stay
// in the demo's folder, as a workstation sees the server's share).
QString TstEstacoes::base(const QString &nome)
{
    const QString pasta = m_dir + u"/data/"_s + nome + u"/ARQ"_s + QString::number(kAno) + u'/';
    QDir().mkpath(pasta);
    for (QString p = pasta; p.startsWith(m_dir + u"/data/"_s); p = QFileInfo(QDir::cleanPath(p)).path())
        QFile::setPermissions(p, QFileDevice::Permissions(0x7777));
    const QString destino = pasta + u"TOLM"_s + QString::number(kAno) + u".FDB"_s;
    QFile::remove(destino);
    if (!QFile::copy(m_banco, destino))
        return {};
    QFile::setPermissions(destino, QFileDevice::Permissions(0x6666));
    const QString ini = m_tmp.path() + u'/' + nome + u".ini"_s;
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("[TOLM]\r\nAno=" + QByteArray::number(kAno) + "\r\nServidor=localhost/" + m_port.toUtf8()
            + "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + (m_dir + u"/data/"_s + nome + u'/').toUtf8()
            + "\r\nDiretorio_Servidor=" + m_demo.toUtf8() + "\r\n");
    return ini;
}

db::ConnectionParams TstEstacoes::params(const QString &nome) const
{
    db::ConnectionParams p;
    p.database = u"localhost/"_s + m_port + u':' + m_dir + u"/data/"_s + nome + u"/ARQ"_s + QString::number(kAno)
        + u"/TOLM"_s + QString::number(kAno) + u".FDB"_s;
    return p;
}

std::unique_ptr<Estacao> TstEstacoes::inicia(const QString &ini, const Trabalho &t, const QString &nome,
                                             const QStringList &extra)
{
    auto e = std::make_unique<Estacao>();
    e->pasta = m_tmp.path() + u"/saida-"_s + nome + u'/';
    QDir(e->pasta).removeRecursively();
    QDir().mkpath(e->pasta);
    e->registro = e->pasta + u"registro.sql"_s;
    e->p = std::make_unique<QProcess>();
    e->p->start(m_programa, QStringList{u"--referencia"_s, t.referencia, u"--entidade"_s, QString::number(t.entidade),
                                        u"--pasta"_s, e->pasta, u"--config"_s, ini, u"--registro-sql"_s, e->registro}
                                + extra);
    return e;
}

void TstEstacoes::espera(Estacao &e, int ms)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!e.terminou() && relogio.elapsed() < ms) {
        e.p->waitForFinished(100);
        e.le();
    }
    if (!e.terminou()) {
        e.p->kill();
        e.p->waitForFinished();
        e.codigo = -3;
    }
}

void TstEstacoes::sozinho(const Trabalho &t)
{
    const QString nome = u"sozinho-"_s + t.nome();
    const QString ini = base(nome);
    QVERIFY(!ini.isEmpty());
    std::shared_ptr<Estacao> e = inicia(ini, t, nome);
    espera(*e);
    QVERIFY2(e->codigo >= 0 && e->codigo <= 2, qPrintable(e->erro));
    QVERIFY2(QFileInfo::exists(e->pasta + t.subpasta() + u"/InfoRemessa.xml"_s), qPrintable(e->saida + e->erro));
    m_sozinhos.insert(t.nome(), e);
}

// Every file as the run made alone gave it; the journal file with the same
// records split into the same entries, whatever their numbers.
void TstEstacoes::comparaComSozinho(const Trabalho &t, const Estacao &e)
{
    const Estacao &s = *m_sozinhos.value(t.nome());
    QCOMPARE(e.codigo, s.codigo);
    const QDir a(s.pasta + t.subpasta()), b(e.pasta + t.subpasta());
    const QStringList arquivos = a.entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    QCOMPARE(b.entryList({u"*.xml"_s}, QDir::Files, QDir::Name), arquivos);
    for (const QString &arq : arquivos) {
        if (arq == u"MovimentoContabil.xml"_s) {
            const Movimento ms = movimento(a.filePath(arq)), me = movimento(b.filePath(arq));
            QVERIFY2(!me.linhas.isEmpty(), qPrintable(t.nome()));
            QCOMPARE(me.linhas, ms.linhas);
            QVERIFY2(me.lancamentos == ms.lancamentos,
                     qPrintable(t.nome() + u": lançamentos divididos de outra forma que na geração sozinha"_s));
            QCOMPARE(me.desequilibrados, ms.desequilibrados);
            continue;
        }
        QFile fa(a.filePath(arq)), fb(b.filePath(arq));
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        QVERIFY2(fa.readAll() == fb.readAll(), qPrintable(t.nome() + u": "_s + arq));
    }
}

// Three numberings meet: the test holds what every numbering takes first
// until all three wait for it, then lets go. Each waits, says so, numbers
// once, and writes what it would have written alone.
void TstEstacoes::numeracoesAoMesmoTempo()
{
    const QString nome = u"juntas"_s;
    const QString ini = base(nome);
    QVERIFY(!ini.isEmpty());
    db::Connection outra;
    outra.open(params(nome));
    outra.startTransaction();
    outra.query(u"SELECT MEXER FROM CADCLI WITH LOCK"_s);
    const QList<Trabalho> trabalhos = {{1, u"07"_s}, {2, u"06"_s}, {3, u"02"_s}};
    std::vector<std::unique_ptr<Estacao>> estacoes;
    for (const Trabalho &t : trabalhos)
        estacoes.push_back(inicia(ini, t, nome + u'-' + t.nome(), {u"--limite-espera"_s, u"240"_s}));
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        int esperando = 0;
        for (auto &e : estacoes) {
            e->p->waitForReadyRead(50);
            e->le();
            if (e->erro.contains(kEspera) || e->terminou())
                ++esperando;
        }
        if (esperando == int(estacoes.size()) || relogio.elapsed() > 180000)
            break;
    }
    for (auto &e : estacoes)
        QVERIFY2(e->erro.contains(kEspera), qPrintable(e->saida + e->erro));
    outra.rollback();
    for (auto &e : estacoes)
        espera(*e);
    for (qsizetype i = 0; i < trabalhos.size(); ++i) {
        comparaComSozinho(trabalhos[i], *estacoes[i]);
        // It waited before it changed anything: the period was cleared once.
        QFile registro(estacoes[i]->registro);
        QVERIFY(registro.open(QIODevice::ReadOnly));
        QCOMPARE(registro.readAll().count("update CONDIA_TCE set SEQ_SAGRES = Null"), 1);
    }
}

// Workstations started together, nothing held: twice, three runs whose
// numberings and readings overlap as they happen to.
void TstEstacoes::estacoesSoltas()
{
    for (int rodada = 1; rodada <= 2; ++rodada) {
        const QString nome = u"soltas"_s + QString::number(rodada);
        const QString ini = base(nome);
        QVERIFY(!ini.isEmpty());
        const QList<Trabalho> trabalhos = {{1, u"07"_s}, {2, u"06"_s}, {4, u"02"_s}};
        std::vector<std::unique_ptr<Estacao>> estacoes;
        for (const Trabalho &t : trabalhos)
            estacoes.push_back(inicia(ini, t, nome + u'-' + t.nome()));
        for (auto &e : estacoes)
            espera(*e);
        for (qsizetype i = 0; i < trabalhos.size(); ++i)
            comparaComSozinho(trabalhos[i], *estacoes[i]);
    }
}

// A journal line of the period held by another user's open transaction: the
// numbering waits, says so, gives up at the limit with the journal as it
// was, and the run goes on without the journal file.
void TstEstacoes::linhaDoDiarioPresa()
{
    const QString nome = u"linha-presa"_s;
    const QString ini = base(nome);
    QVERIFY(!ini.isEmpty());
    db::Connection outra;
    outra.open(params(nome));
    const QString numerados = u"SELECT COUNT(SEQ_SAGRES) FROM CONDIA_TCE"_s;
    const qint64 antes = outra.query(numerados).at(0, 0).toInt();
    outra.startTransaction();
    QCOMPARE(outra.execute(u"UPDATE CONDIA_TCE SET DISCRI = DISCRI WHERE SEQUENCIA = (SELECT MIN(SEQUENCIA) FROM "
                           u"CONDIA_TCE WHERE DATAE >= '01.03.2025' AND DATAE <= '30.04.2025' AND UG = 2)"_s),
             qint64(1));
    const Trabalho t{1, u"02"_s};
    auto e = inicia(ini, t, nome, {u"--limite-espera"_s, u"3"_s});
    espera(*e, 120000);
    outra.rollback();
    QCOMPARE(e->codigo, 2);
    QVERIFY2(e->erro.contains(kEspera), qPrintable(e->erro));
    QVERIFY2(e->erro.contains(u"Impeditivo\tMovimentoContabil.xml\tNumeração dos lançamentos do diário não gravada"_s),
             qPrintable(e->erro));
    QVERIFY(!QFileInfo::exists(e->pasta + t.subpasta() + u"/MovimentoContabil.xml"_s));
    QVERIFY(QFileInfo::exists(e->pasta + t.subpasta() + u"/InfoRemessa.xml"_s));
    QCOMPARE(outra.query(numerados).at(0, 0).toInt(), antes);
}

// The entity's row held by another user as the run ends: the journal lock
// cannot be moved; the program says so in Portuguese and ends with 4.
void TstEstacoes::entidadePresaNoFim()
{
    const QString nome = u"entidade-presa"_s;
    const QString ini = base(nome);
    QVERIFY(!ini.isEmpty());
    db::Connection outra;
    outra.open(params(nome));
    const QString trava = u"SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"_s;
    const db::Value antes = outra.query(trava).at(0, 0);
    // The 8th remittance locks the journal and numbers nothing: the row is
    // taken once the first file is written, after the run's start has used it.
    const Trabalho t{1, u"08"_s};
    auto e = inicia(ini, t, nome, {u"--limite-espera"_s, u"3"_s});
    QElapsedTimer relogio;
    relogio.start();
    while (!e->saida.contains(u"Orgao.xml"_s) && !e->terminou() && relogio.elapsed() < 120000) {
        e->p->waitForReadyRead(50);
        e->le();
    }
    QVERIFY2(e->saida.contains(u"Orgao.xml"_s), qPrintable(e->saida + e->erro));
    outra.startTransaction();
    QCOMPARE(outra.execute(u"UPDATE TABEMPRESA SET NOME = NOME WHERE EMPRESA = 1"_s), qint64(1));
    espera(*e, 120000);
    outra.rollback();
    QCOMPARE(e->codigo, 4);
    QVERIFY2(e->erro.contains(u"O diário da entidade 1 NÃO foi travado até 31/12/2025!"_s), qPrintable(e->erro));
    QVERIFY(!e->erro.contains(u"Arquivos gerados com sucesso"_s));
    QVERIFY(!e->erro.contains(u"deadlock"_s));
    QVERIFY(QFileInfo::exists(e->pasta + t.subpasta() + u"/InfoRemessa.xml"_s));
    QCOMPARE(outra.query(trava).at(0, 0), antes);
}

QTEST_GUILESS_MAIN(TstEstacoes)
#include "tst_estacoes.moc"
