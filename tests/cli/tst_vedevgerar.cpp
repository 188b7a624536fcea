// vedev-gerar as a program: exit codes, standard output and error, the journal
// lock, on a database file laid out as TOLM.INI describes it.
#include "db/Connection.h"
#include "db/SqlScript.h"
#include "db/StatementLog.h"
#include "tests/generator/ArquivosDaRemessa.h"
#include "tests/cli/PastaGerar.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

// Fixture for one test: a schema-built database with year 2014, two entities, two units and one
// budget slot, against which the program is run. The raiz, banco, programa, tabela and escreve
// members come from test::PastaGerar.
class Instalacao : public test::PastaGerar {
public:
    // The order matters: the LDOMETAS file is written, then the schema is created at banco, then
    // the rows go in over one connection. That connection is closed at the end, because
    // baseAbertaPorOutroPrograma shows the program refuses a database another program holds.
    Instalacao()
    {
        // The budget's fiscal targets, so that a budget run has nothing to report.
        db::RecordSet metas(u"LDOMETAS"_s);
        // COD is text of width 1 and VCRRA a float. No record is appended before saving, so the
        // file holds the structure only.
        metas.setFields({{u"COD"_s, db::FieldType::Text, 1, {}, false}, {u"VCRRA"_s, db::FieldType::Float, 0, {}, false}});
        metas.createDataSet();
        metas.saveToFile(raiz + u"TOLM_8/ARQ2014/LDOMETAS.XML"_s);
        // Every later connection in this fixture (sql, trava, the tests' own) reuses params, so
        // they all reach the same database file.
        params.database = banco;
        db::criaBancoDoEsquema(params);
        db::Connection c;
        c.open(params);
        // MEXER 2014 matches Ano=2014 in escreveIni; registroSql expects "SELECT MEXER FROM
        // CADCLI" to return exactly this one row.
        c.execute(u"INSERT INTO CADCLI (MEXER, CLNT1, EMPRESA) VALUES (2014, 'MUNICIPIO', 1)"_s);
        // Two entities whose names sort CAMARA before PREFEITURA. That is why sucesso finds
        // UNIDADE=1 for entity 1 and registroSql counts 2 rows in TABEMPRESA.
        c.execute(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE) VALUES (1, 'PREFEITURA MUNICIPAL', '01.234.567/0001-89', '010201')"_s);
        c.execute(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODLO_TCE) VALUES (2, 'CAMARA MUNICIPAL', '98.765.432/0001-10', '020101')"_s);
        c.execute(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('1', '02', '01', '010201', 'SECRETARIA DE ADMINISTRACAO', 1)"_s);
        // This unit's CODAUDESP is NULL and no slot points at it yet. errosImpeditivosComRelatorio
        // adds slot 2 on it and expects the Impeditivo line naming unit 10301 (PODER 1, ORGAO 03,
        // UNIDADE 01).
        c.execute(u"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('1', '03', '01', '010301', 'FUNDO MUNICIPAL', NULL)"_s);
        c.execute(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '1', '02', '01', 'N')"_s);
        c.execute(u"INSERT INTO CONPLA_TCE_MES (UG, MES) VALUES (1, 2)"_s);
        c.close();
    }

    // Writes a minimal TOLM.INI with CRLF line ends; the base path is appended as UTF-8 bytes.
    // bancoInexistente uses it to point at a folder that does not exist.
    static void escreveIni(const QString &caminho, const QString &base)
    {
        escreve(caminho, "[TOLM]\r\nAno=2014\r\nCaminho_Base_Dados=" + base.toUtf8() + "\r\n");
    }

    // codigo stays -1 when the program does not finish within roda's wait, and becomes -2 when it
    // ends abnormally, so neither is taken for a real exit code.
    struct Execucao { int codigo = -1; QString saida, erro; };
    // Runs the built program with the given arguments and waits up to 120 s. Both streams are read
    // only after it finishes and are decoded with the local 8-bit encoding.
    Execucao roda(const QStringList &argumentos)
    {
        QProcess p;
        p.setProgram(programa);
        p.setArguments(argumentos);
        p.start();
        Execucao r;
        if (!p.waitForFinished(120000))
            return r;
        // A crash maps to -2; otherwise the program's own exit code is kept.
        r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.saida = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.erro = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    // Opens a connection for a single statement and closes it at once, so nothing stays attached
    // when roda starts the program on the same embedded database.
    void sql(const QString &comando)
    {
        db::Connection c;
        c.open(params);
        c.execute(comando);
        c.close();
    }
    // Reads entity 1's TRAVADIARIO. It gives an invalid QVariant when the column is NULL, so tests
    // can assert "not locked" with isValid. Otherwise it gives a QDate, so QCOMPARE against
    // QVariant(QDate(...)) works.
    QVariant trava()
    {
        db::Connection c;
        c.open(params);
        db::RecordSet rs = c.query(u"SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"_s);
        c.close();
        rs.first();
        return rs.value(u"TRAVADIARIO").isNull() ? QVariant() : QVariant(rs.value(u"TRAVADIARIO").toDate());
    }

    // Filled by the constructor; after that it describes the fixture's database for every
    // connection opened here or in the tests.
    db::ConnectionParams params;
};

} // namespace

// Each slot builds its own Instalacao, so runs share no database or folder. Across the slots the
// program's exit codes read: 0 success, 2 Impeditivo errors in the data, 3 rejected arguments or
// failed checks, 4 failures of the machine, configuration or connection.
class TstVedevGerar : public QObject {
    Q_OBJECT
private slots:
    void sucesso();
    void errosImpeditivosComRelatorio();
    void verificacaoBloqueia();
    void referenciaInvalida_data();
    void referenciaInvalida();
    void entidadeInexistente();
    void bancoInexistente();
    void argumentosFaltando();
    void registroSql();
    void registroSqlInacessivel();
    void arquivoNaoGravado();
    void baseAbertaPorOutroPrograma();
    void baseSemResposta_data();
    void baseSemResposta();
};

// A folder that refuses the files (the subfolder's name taken by a regular
// file, which refuses root too): no file counts as written, and the exit code
// says the machine failed, not the data.
void TstVedevGerar::arquivoNaoGravado()
{
    // Reference 00 writes into the subfolder ORC_INICIAL, as sucesso checks. A regular file with
    // that name therefore makes every write fail.
    Instalacao inst;
    QVERIFY(QDir().mkpath(inst.raiz + u"saida"_s));
    Instalacao::escreve(inst.raiz + u"saida/ORC_INICIAL"_s, "um arquivo onde a subpasta deveria estar");
    const auto r = inst.roda({u"--referencia"_s, u"00"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida"_s});
    QCOMPARE(r.codigo, 4);
    const QStringList linhas = r.saida.split(u'\n', Qt::SkipEmptyParts);
    // The program still prints one line per file of the budget remittance, in the same count as
    // arquivosDaRemessa, each marked as not written.
    QCOMPARE(linhas.size(), test::arquivosDaRemessa(Referencia::orcamento()).size());
    for (const QString &l : linhas)
        QVERIFY2(l.contains(u"\tArquivo não Gravado\t"_s), qPrintable(l));
    // The first file, Orgao.xml, is reported as an Impeditivo line on standard error, and the
    // final list of unwritten files starts with it too.
    QVERIFY2(r.erro.contains(u"Impeditivo\tOrgao.xml\tO arquivo Orgao.xml não foi gravado. "_s), qPrintable(r.erro));
    QVERIFY(r.erro.contains(u"uma parte do caminho é um arquivo"_s));
    QVERIFY(r.erro.contains(u"Erro: Arquivos gerados com erros Impeditivos!\n"_s));
    QVERIFY(r.erro.contains(u"arquivo(s) não foram gravados: Orgao.xml, "_s));
}

// A second program on the same embedded database: the reason and what to do,
// in Portuguese, before the engine's own text.
void TstVedevGerar::baseAbertaPorOutroPrograma()
{
    Instalacao inst;
    // Kept open across roda until the test returns, so the program meets a database already held
    // by this process.
    db::Connection aberta;
    aberta.open(inst.params);
    const auto r = inst.roda({u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida"_s});
    QCOMPARE(r.codigo, 4);
    QVERIFY2(r.erro.startsWith(u"Erro: Erro ao Conectar com a Base de Dados!\nO Módulo será Finalizado!!\nA base de dados "_s),
             qPrintable(r.erro));
    QVERIFY2(r.erro.contains(u"está aberta por outro programa"_s), qPrintable(r.erro));
    // The advice to close the other program must come before the engine's own message, not after
    // it.
    QVERIFY(r.erro.indexOf(u"Feche-o"_s) < r.erro.indexOf(u"Mensagem do Firebird: "_s));
}

// A server that takes the connection and never answers: the program says
// which database and gives up after the limit, instead of waiting for ever;
// a limit longer than the engine's own attach timeout is still the one that
// ends the wait, with its message.
void TstVedevGerar::baseSemResposta_data()
{
    // limite is in seconds and is passed as --limite-conexao; the second row is the one the
    // existing comment calls longer than the engine's attach timeout.
    QTest::addColumn<int>("limite");
    QTest::newRow("curto") << 2;
    QTest::newRow("acima do padrão do motor") << 23;
}

void TstVedevGerar::baseSemResposta()
{
    QFETCH(int, limite);
    Instalacao inst;
    // A listening socket: the system completes the connection, nobody answers.
    struct Mudo {
        // The destructor closes the socket on every way out of the test, including a failed
        // QVERIFY that returns early.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ~Mudo() { ::close(fd); }
    } mudo;
    // Zero-filled, so the port is 0 and bind lets the system choose a free one. getsockname then
    // writes the actual port back into end.
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tam = sizeof end;
    QVERIFY(::bind(mudo.fd, reinterpret_cast<sockaddr *>(&end), sizeof end) == 0);
    // A backlog of 4 with no accept(): the kernel completes the handshake, so the program connects
    // and then waits for an answer that never comes.
    QVERIFY(::listen(mudo.fd, 4) == 0);
    QVERIFY(::getsockname(mudo.fd, reinterpret_cast<sockaddr *>(&end), &tam) == 0);
    Instalacao::escreve(inst.raiz + u"mudo.ini"_s,
                        "[TOLM]\r\nAno=2014\r\nServidor=127.0.0.1/" + QByteArray::number(ntohs(end.sin_port))
                            + "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/dados/TOLM_8/\r\n");
    // Started just before roda, so elapsed covers the whole run. With limite 2 the check below
    // needs at least 2000 ms, and roda's 120 s wait bounds it from above.
    QElapsedTimer relogio;
    relogio.start();
    const auto r = inst.roda({u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida"_s,
                              u"--config"_s, inst.raiz + u"mudo.ini"_s, u"--limite-conexao"_s, QString::number(limite)});
    QCOMPARE(r.codigo, 4);
    QVERIFY2(r.erro.contains(u"/dados/TOLM_8/"_s)
                 && r.erro.contains(u"não respondeu em "_s + QString::number(limite) + u" segundos"_s),
             qPrintable(r.erro));
    // A connection failure prints no file line at all.
    QVERIFY(r.saida.isEmpty());
    QVERIFY2(relogio.elapsed() >= limite * 1000, qPrintable(QString::number(relogio.elapsed())));
}

void TstVedevGerar::sucesso()
{
    Instalacao inst;
    // Checks the built program first, so a missing build fails here instead of showing up later as
    // codigo -1.
    QVERIFY(QFileInfo(inst.programa).isExecutable());
    // the laws a clean budget remittance needs
    inst.sql(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL) VALUES (1, 'PPA', '980/2013', '28.08.2013', '30.08.2013')"_s);
    inst.sql(u"INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL) VALUES (2, 'LDO', '1.085/2013', '10.07.2013', '12.07.2013')"_s);
    inst.sql(u"INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('1.102/2013', '15.12.2013', '18.12.2013', 30)"_s);
    // TOLM.INI beside the program: no --config needed. The folder without a trailing slash.
    const auto r = inst.roda({u"--referencia"_s, u"00"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida"_s});
    // Success means exit code 0 and exactly the OK line on standard error, with nothing else
    // there.
    QVERIFY2(r.codigo == 0, qPrintable(r.erro));
    QCOMPARE(r.erro, u"OK: Arquivos gerados com sucesso!\n"_s);
    const QStringList linhas = r.saida.split(u'\n', Qt::SkipEmptyParts);
    const QStringList arquivos = test::arquivosDaRemessa(Referencia::orcamento());
    QCOMPARE(linhas.size(), arquivos.size());
    // Lines come in the order arquivosDaRemessa lists the files, each starting with the file name
    // and a tab.
    for (qsizetype i = 0; i < linhas.size(); ++i)
        QVERIFY2(linhas[i].startsWith(arquivos[i] + u'\t'), qPrintable(linhas[i]));
    // Each line has tab-separated fields: file name, status, record count, and size with a comma
    // decimal ending in " Kb". Orgao.xml has 1 record.
    QVERIFY(linhas[0].startsWith(u"Orgao.xml\tArquivo Gerado com Sucesso\t1\t0,"_s));
    QVERIFY(linhas[0].endsWith(u" Kb"_s));
    // A file with zero records gets its own status rather than the success status.
    QVERIFY(linhas[1].startsWith(u"UnidadeOrcamentaria.xml\tArquivo sem Registros\t0\t0,"_s));
    QVERIFY(r.saida.contains(u"MetaFiscalAnexoI.xml\tArquivo Gerado com Sucesso\t1\t"_s));
    QVERIFY(linhas.last().startsWith(u"InfoRemessa.xml\tArquivo Gerado com Sucesso\t1\t"_s));
    QVERIFY(QFileInfo::exists(inst.raiz + u"saida/ORC_INICIAL/InfoRemessa.xml"_s));
    QVERIFY(!inst.trava().isValid()); // the budget does not lock the journal
    // The run's choices are remembered for the window.
    QFile param(inst.raiz + u"TOLM_8/ARQ2014/TCETOPARAM.INI"_s);
    QVERIFY(param.open(QIODevice::ReadOnly));
    const QByteArray p = param.readAll();
    QVERIFY(p.contains("UNIDADE=1")); // position in the list ordered by name: CAMARA, PREFEITURA
}

void TstVedevGerar::errosImpeditivosComRelatorio()
{
    Instalacao inst;
    // The new slot sits on unit 03/01, whose CODAUDESP is NULL, and that gives the one Impeditivo
    // finding.
    inst.sql(u"INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 1, '1', '03', '01', 'N')"_s);
    const QString pdf = inst.raiz + u"log.pdf"_s;
    // Unlike sucesso, the folder ends with a slash and the configuration is passed explicitly with
    // --config.
    const auto r = inst.roda({u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida/"_s,
                              u"--config"_s, inst.raiz + u"programa/TOLM.INI"_s, u"--relatorio"_s, pdf});
    QVERIFY2(r.codigo == 2, qPrintable(r.erro));
    QVERIFY(r.erro.contains(u"Erro: Arquivos gerados com erros Impeditivos!\n"_s));
    // Every row of the error log on standard error, as it was logged, before the summary.
    const QString linhaLog = u"Impeditivo\tUnidadeOrcamentaria.xml\tIdentificador da Unidade Orçamentária 10301 deverá ser informado!!!\t"
                             "Entre no Módulo VED-EV, clique no botão \"Tipo Unid.Orçam.\" e efetue o acerto.\n"_s;
    QVERIFY2(r.erro.contains(linhaLog), qPrintable(r.erro));
    QVERIFY(r.erro.indexOf(linhaLog) < r.erro.indexOf(u"Erro: Arquivos gerados"_s));
    // Exactly one Impeditivo line, so no finding is printed twice.
    QCOMPARE(r.erro.count(u"Impeditivo\t"_s), 1);
    // The unit file reports 2 records with the Impeditivo status, not a write failure.
    QVERIFY(r.saida.contains(u"UnidadeOrcamentaria.xml\tArquivo com Erros Impeditivos\t2\t"_s));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The report is checked only by its PDF header bytes.
    QVERIFY(f.read(5) == "%PDF-");
    QVERIFY(QFileInfo::exists(inst.raiz + u"programa/LOG_TCEAL.XML"_s)); // beside the program
    QCOMPARE(inst.trava(), QVariant(QDate(2014, 2, 28))); // locked as the window does
}

void TstVedevGerar::verificacaoBloqueia()
{
    Instalacao inst;
    // Removing the auxiliary table makes the check fail before any generation. The test expects
    // code 3, no folder for the bimester, no output, and the journal still unlocked.
    QVERIFY(QFile::remove(inst.tabela));
    const auto r = inst.roda({u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida"_s});
    QCOMPARE(r.codigo, 3);
    QCOMPARE(r.erro, u"Erro: Arquivo Auxiliar não Encontrado!, Efetue a atualização dos Arquivos Auxiliares do TABDEF(AUXTD8)!\n"_s);
    QVERIFY(r.saida.isEmpty());
    QVERIFY(!QFileInfo::exists(inst.raiz + u"saida/BIM012014"_s));
    QVERIFY(!inst.trava().isValid());
}

void TstVedevGerar::referenciaInvalida_data()
{
    // Three rejected forms: "09", a code with trailing letters, and a single digit. All must give
    // code 3 and the same message.
    QTest::addColumn<QString>("codigo");
    QTest::newRow("09") << u"09"_s;
    QTest::newRow("07xyz") << u"07xyz"_s;
    QTest::newRow("um dígito") << u"7"_s;
}

void TstVedevGerar::referenciaInvalida()
{
    QFETCH(QString, codigo);
    Instalacao inst;
    const auto r = inst.roda({u"--referencia"_s, codigo, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida"_s});
    QCOMPARE(r.codigo, 3);
    QCOMPARE(r.erro, u"Atenção: Selecione o Bimestre de Referência!\n"_s);
}

void TstVedevGerar::entidadeInexistente()
{
    Instalacao inst;
    // Entity 7 is not in TABEMPRESA. The run stops with code 3 before any folder is made.
    const auto r = inst.roda({u"--referencia"_s, u"01"_s, u"--entidade"_s, u"7"_s, u"--pasta"_s, inst.raiz + u"saida"_s});
    QCOMPARE(r.codigo, 3);
    QCOMPARE(r.erro, u"Atenção: Entidade 7 não encontrada.\n"_s);
    QVERIFY(!QFileInfo::exists(inst.raiz + u"saida/BIM012014"_s));
}

void TstVedevGerar::bancoInexistente()
{
    Instalacao inst;
    // A configuration whose base folder does not exist: code 4, and the standard connection
    // failure text comes first.
    Instalacao::escreveIni(inst.raiz + u"outro.ini"_s, inst.raiz + u"NAOEXISTE/"_s);
    const auto r = inst.roda({u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida"_s,
                              u"--config"_s, inst.raiz + u"outro.ini"_s});
    QCOMPARE(r.codigo, 4);
    QVERIFY(r.erro.startsWith(u"Erro: Erro ao Conectar com a Base de Dados!\nO Módulo será Finalizado!!\n"_s));
    QVERIFY(r.saida.isEmpty());

    // A --config file that does not exist also ends with code 4.
    const auto semIni = inst.roda({u"--referencia"_s, u"01"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz,
                                   u"--config"_s, inst.raiz + u"nada.ini"_s});
    QCOMPARE(semIni.codigo, 4);
}

void TstVedevGerar::argumentosFaltando()
{
    Instalacao inst;
    // With only --referencia, the program exits with code 3 and its message names the missing
    // --entidade.
    const auto r = inst.roda({u"--referencia"_s, u"01"_s});
    QCOMPARE(r.codigo, 3);
    QVERIFY(r.erro.contains(u"--entidade"_s));
}

void TstVedevGerar::registroSql()
{
    Instalacao inst;
    const QString registro = inst.raiz + u"registro.sql"_s;
    const auto r = inst.roda({u"--referencia"_s, u"00"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida"_s,
                              u"--registro-sql"_s, registro});
    // Any of codes 0 to 2 counts here, since the test is about the log, not the data's findings.
    QVERIFY2(r.codigo >= 0 && r.codigo <= 2, qPrintable(r.erro)); // a run to its end, whatever its files report
    const QList<db::StatementRecord> instrucoes = db::readStatementLog(registro);
    QVERIFY(instrucoes.size() > 5);
    // Returns a pointer to the first record whose text matches exactly, or nullptr. The pointer
    // points into instrucoes and stays valid while that list lives.
    const auto busca = [&](const QString &sql) -> const db::StatementRecord * {
        for (const db::StatementRecord &i : instrucoes) {
            if (i.sql == sql)
                return &i;
        }
        return nullptr;
    };
    const db::StatementRecord *ano = busca(u"SELECT MEXER FROM CADCLI"_s);
    QVERIFY(ano);
    QCOMPARE(ano->rows, qint64(1));
    QVERIFY(ano->error.isEmpty());
    // The double space is part of the text as the program logs it; the match is an exact string
    // comparison.
    const db::StatementRecord *entidades = busca(u"SELECT * FROM TABEMPRESA ORDER BY  NOME ASC"_s);
    QVERIFY(entidades);
    QCOMPARE(entidades->rows, qint64(2));
    // Fetch time may be 0 µs, but execution time must be positive.
    QVERIFY(entidades->fetchUs >= 0 && entidades->executeUs > 0);
    for (const db::StatementRecord &i : instrucoes)
        QVERIFY2(i.started.isValid(), qPrintable(i.sql));
}

void TstVedevGerar::registroSqlInacessivel()
{
    Instalacao inst;
    // Folders that do not exist, so the log file cannot be created.
    const QString registro = inst.raiz + u"nao/existe/registro.sql"_s;
    const auto r = inst.roda({u"--referencia"_s, u"00"_s, u"--entidade"_s, u"1"_s, u"--pasta"_s, inst.raiz + u"saida"_s,
                              u"--registro-sql"_s, registro});
    // A log that cannot be created is a code 4 failure. The message names the path followed by the
    // system's reason.
    QCOMPARE(r.codigo, 4);
    QVERIFY2(r.erro.startsWith(u"Erro: Não foi possível criar o registro de instruções SQL "_s + registro + u": "_s),
             qPrintable(r.erro));
    QVERIFY(r.saida.isEmpty());
    QVERIFY(!QFileInfo::exists(inst.raiz + u"saida/ORC_INICIAL"_s)); // nothing ran without its log
}

QTEST_GUILESS_MAIN(TstVedevGerar)
#include "tst_vedevgerar.moc"
