// The nine expense execution files (commitments, settlements and documents,
// payments, deposits, financial payments, extra-budget movements, transfers,
// the expense trial balance) generated on an installation, file by file,
// beside isql-fb running the same statements on the same database file.
//
//   bench_execucao --config INSTALACAO/TOLM.INI [--referencia 02] [--entidade 1]
//
// Prints figures only; never fails on time.
#include "db/Conexao.h"
#include "base/Configuracao.h"
#include "base/Errors.h"
#include "db/Connection.h"
#include "generator/core/DefinicaoArquivo.h"
#include "generator/core/Execucao.h"
#include "generator/core/Periodo.h"
#include "generator/run/TabelaGeradores.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

// Flushed at once so each file's time shows as it finishes.
void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Nanoseconds as whole milliseconds: 2,400,000 gives "2 ms".
QString ms(qint64 nsecs)
{
    return QString::number(double(nsecs) / 1e6, 'f', 0) + u" ms"_s;
}

// Nothing shown: only the time of the work is measured.
class VisaoMuda : public VisaoGeracao {
public:
    void limpaLista() override {}
    void adicionaLinha(const QString &, const QString &) override {}
    void mostraBarraLinha(int) override {}
    void avancaBarraLinha() override {}
    // Keeps the record count of the last filled line, read after each file as that file's count of
    // records.
    void preencheLinha(const QString &, FiguraStatus, int registros, const QString &, const QString &) override
    {
        ultimosRegistros = registros;
    }
    void defineTotalGeral(int) override {}
    void avancaGeral() override {}
    void mostraRelatorioLog(const db::RecordSet &) override {}
    void mostraRelatorioVinculos(const db::RecordSet &) override {}
    void mostraRelatorioReceitasNivel11(const db::RecordSet &) override {}
    // -1 until a line has been filled.
    int ultimosRegistros = -1;
};

// Matched against the table's entry names; files run in the table's order, not this list's.
const QStringList kGeradores = {u"RecDespExtraOrcamentarias"_s, u"Transferencias"_s, u"BalanceteDespesa"_s,
                                u"Empenhos"_s, u"Liquidacao"_s, u"ComprovanteLiquidacao"_s, u"Pagamento"_s,
                                u"DepositoPagamento"_s, u"PagamentoFinanceiro"_s};

// One file's figures: the best times of the program and of isql-fb, and the statements the program
// sends for it, replayed later through isql-fb.
struct Medida {
    QString arquivo;
    int registros = 0;
    qint64 programa = 0; // ns
    qint64 isql = 0;     // ns
    QStringList instrucoes;
};

// Times a whole isql-fb process, start-up included, with output discarded and input empty. erro is
// written when the exit code is nonzero or anything reaches standard error, and is left as it was
// otherwise.
qint64 rodaIsql(const QString &isql, const db::ConnectionParams &params, const QString &script, QString *erro)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    // -ch WIN1252 matches the encoding the scripts are written in.
    p.start(isql, {u"-q"_s, u"-user"_s, params.user, u"-password"_s, params.password, u"-ch"_s, u"WIN1252"_s, u"-i"_s,
                   script, params.database});
    p.waitForFinished(-1);
    const qint64 ns = t.nsecsElapsed();
    const QByteArray err = p.readAllStandardError().trimmed();
    if (p.exitCode() != 0 || !err.isEmpty())
        *erro = u"saída %1: %2"_s.arg(p.exitCode()).arg(QString::fromLocal8Bit(err.left(300)));
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString config, codigo = u"02"_s;
    qint64 entidade = 1;
    const QStringList args = app.arguments();
    // Arguments are read in pairs; an unknown flag skips the argument after it too, and a last
    // flag without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--config"_s)
            config = args[i + 1];
        else if (args[i] == u"--referencia"_s)
            codigo = args[i + 1];
        else if (args[i] == u"--entidade"_s)
            entidade = args[i + 1].toLongLong();
    }
    const std::optional<Referencia> referencia = Referencia::doCodigo(codigo);
    // An unknown reference code yields no value and ends with the usage, code 2.
    if (config.isEmpty() || !referencia) {
        std::fprintf(stderr, "uso: bench_execucao --config TOLM.INI [--referencia 01..08] [--entidade N]\n");
        return 2;
    }
    QTemporaryDir dir;
    Ambiente ambiente;
    ambiente.arquivoIni = QFileInfo(config).absoluteFilePath();
    // The program folder is the INI's folder with a trailing slash.
    ambiente.pastaPrograma = QFileInfo(config).absolutePath() + u"/"_s;
    ambiente.separador = u'/';

    QList<Medida> medidas;
    db::ConnectionParams params;
    try {
        // Connection parameters are derived from the environment built from the INI path.
        params = ConexaoBeforeConnect(ambiente);
        db::Connection conexao;
        conexao.open(params);
        // The year comes from MEXER in CADCLI's first row.
        db::RecordSet ano = conexao.query(u"SELECT MEXER FROM CADCLI"_s);
        ano.first();
        ParametrosGeracao p;
        p.referencia = *referencia;
        p.entidade = entidade;
        p.ano = int(ano.value(0).toInt());
        p.periodo = periodoDaReferencia(*referencia, p.ano);
        p.pasta = dir.path() + u"/"_s;
        p.filtraEntidade = !referencia->ehOitava();
        p.ambiente = ambiente;
        VisaoMuda visao;
        Cancelamento cancel;
        LogErros log;
        EstadoGeracao estado;
        ConjuntosRemessa conjuntos;
        ServicosExecucao s;
        s.conexao = &conexao;
        s.visao = &visao;
        s.cancelamento = &cancel;
        s.log = &log;
        s.estado = &estado;
        s.conjuntos = &conjuntos;
        Execucao execucao(p, s);
        execucao.defineTipoArquivo(u"Relacional"_s);
        print(u"Referência %1, entidade %2, exercício %3, banco %4 (%5 MB)"_s.arg(codigo).arg(entidade).arg(p.ano)
                  .arg(params.database).arg(QFileInfo(params.database).size() / (1024 * 1024)));
        // Two rounds: the first also warms the file cache; each file keeps its best time.
        for (int rodada = 1; rodada <= 2; ++rodada) {
            int i = 0;
            for (const EntradaGerador &e : tabelaGeradores()) {
                // Skips generators outside the list and those not called for this reference.
                if (!kGeradores.contains(e.nome) || !e.chamadoPor(*referencia))
                    continue;
                const DefinicaoArquivo &d = e.definicao();
                QElapsedTimer t;
                t.start();
                geraArquivo(execucao, d);
                const qint64 ns = t.nsecsElapsed();
                // The first round records each file with its time. The second finds it by
                // position, since both rounds walk the table in the same order, and qMin keeps the
                // better time.
                if (rodada == 1)
                    medidas.append(Medida{d.arquivo, visao.ultimosRegistros, ns, 0, d.todasInstrucoes(p)});
                Medida &m = medidas[i++];
                m.programa = qMin(m.programa, ns);
                print(u"  rodada %1, %2: %3 registros, %4"_s.arg(rodada).arg(m.arquivo).arg(m.registros).arg(ms(ns)));
            }
        }
        // Log rows are counted only when the log's record set is open; otherwise 0.
        print(u"  linhas no log: %1"_s.arg(log.registros().isActive() ? log.registros().recordCount() : 0));
        conexao.close(); // the embedded engine lets one process at a time open the file
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_execucao: %s\n", e.what());
        return 1;
    }

    // Searched on PATH; without it, the program's figures stand alone and the exit code is 0.
    const QString isql = QStandardPaths::findExecutable(u"isql-fb"_s);
    if (isql.isEmpty()) {
        print(u"isql-fb não encontrado: comparação omitida"_s);
        return 0;
    }
    // The statements go as the program sends them: in the connection's character set.
    auto grava = [&](const QString &nome, const QStringList &sqls) {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly)) {
            QStringEncoder w("windows-1252");
            for (const QString &s : sqls)
                f.write(QByteArray(w.encode(s + u";\n"_s)));
        }
        return caminho;
    };
    QStringList todas;
    qint64 totalPrograma = 0, totalIsql = 0;
    print(u"isql-fb com as mesmas instruções, saída descartada (melhor de duas execuções; o programa: melhor de duas rodadas):"_s);
    for (Medida &m : medidas) {
        QString erro;
        const QString script = grava(m.arquivo + u".sql"_s, m.instrucoes);
        // Best of two isql-fb runs; both write into the same erro, so an error from either run
        // shows.
        m.isql = qMin(rodaIsql(isql, params, script, &erro), rodaIsql(isql, params, script, &erro));
        todas += m.instrucoes;
        totalPrograma += m.programa;
        totalIsql += m.isql;
        // The ratio is program over isql-fb, so above 1 means the program was slower; qMax keeps
        // the divisor at least 1.
        print(u"  %1: programa %2, isql-fb %3, razão %4%5"_s.arg(m.arquivo, ms(m.programa), ms(m.isql))
                  .arg(double(m.programa) / double(qMax<qint64>(1, m.isql)), 0, 'f', 2)
                  .arg(erro.isEmpty() ? QString() : u" (isql: "_s + erro + u")"_s));
    }
    QString erro;
    // All files' statements go into one script, to measure isql-fb without a process per file.
    const QString script = grava(u"todas.sql"_s, todas);
    const qint64 umaVez = qMin(rodaIsql(isql, params, script, &erro), rodaIsql(isql, params, script, &erro));
    print(u"Total: programa %1; isql-fb arquivo a arquivo %2 (razão %3); isql-fb numa só execução %4 (razão %5)%6"_s
              .arg(ms(totalPrograma), ms(totalIsql))
              .arg(double(totalPrograma) / double(qMax<qint64>(1, totalIsql)), 0, 'f', 2)
              .arg(ms(umaVez))
              .arg(double(totalPrograma) / double(qMax<qint64>(1, umaVez)), 0, 'f', 2)
              .arg(erro.isEmpty() ? QString() : u" (isql: "_s + erro + u")"_s));
    return 0;
}
