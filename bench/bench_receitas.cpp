// The revenue files of a remittance on a demo installation, beside isql-fb
// running the same statements (every one the generators sent, in the same
// order) and fetching their rows, on the same database file in the same run.
//
//   bench_receitas PASTA_DA_DEMO [ENTIDADE] [BIMESTRE]   (defaults 1 and 06)
//
// The five files: ContaReceitaOrcamentaria.xml once (its lists serve the
// others), LoaReceita.xml and LoaDespesa.xml of the budget, BalanceteReceita.xml
// and Receita.xml of the bimester. Prints figures only; never fails on time.
#include "db/Conexao.h"
#include "base/Cancelamento.h"
#include "base/Errors.h"
#include "db/Connection.h"
#include "files/execution/BalanceteReceita.h"
#include "files/execution/Receita.h"
#include "files/structure/ContaReceita.h"
#include "files/structure/LoaDespesa.h"
#include "files/structure/LoaReceita.h"
#include "generator/core/DefinicaoArquivo.h"
#include "generator/core/Execucao.h"
#include "generator/core/Periodo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Nanoseconds as seconds with two decimals: 1234567890 becomes "1.23 s".
QString segundos(qint64 ns)
{
    return QString::number(double(ns) / 1e9, 'f', 2) + u" s"_s;
}

// A run nobody watches.
class VisaoMuda : public VisaoGeracao {
public:
    void limpaLista() override {}
    void adicionaLinha(const QString &, const QString &) override {}
    void mostraBarraLinha(int) override {}
    void avancaBarraLinha() override {}
    // The only hook that does anything. It keeps the record count passed in, so main can print it
    // after each file. Every other hook is empty, so nothing is drawn.
    void preencheLinha(const QString &, FiguraStatus, int r, const QString &, const QString &) override { registros = r; }
    void defineTotalGeral(int) override {}
    void avancaGeral() override {}
    void mostraRelatorioLog(const db::RecordSet &) override {}
    void mostraRelatorioVinculos(const db::RecordSet &) override {}
    void mostraRelatorioReceitasNivel11(const db::RecordSet &) override {}
    // Holds the value from the last preencheLinha call. It is not reset between files, so a file
    // that never calls it shows the previous file's count.
    int registros = 0;
};

// Every statement sent, with the time from its start to the next one's
// (its fetch and the work on its rows).
struct Traco {
    // One per statement, tagged with the file that was current when the statement was sent.
    struct Instrucao {
        QString arquivo, sql;
        // Stays 0 while the statement is still open, that is, until the next statement or fecha
        // closes it.
        qint64 ns = 0;
    };
    QList<Instrucao> instrucoes;
    QElapsedTimer relogio;
    // When the open statement started, in nanoseconds of relogio.
    qint64 inicio = 0;
    // Set by main before each file and copied into every new Instrucao.
    QString arquivo;

    // Closes the open statement with the time up to now. It acts only while ns is still 0, so a
    // second call does not overwrite the first.
    void fecha()
    {
        if (!instrucoes.isEmpty() && instrucoes.last().ns == 0)
            instrucoes.last().ns = relogio.nsecsElapsed() - inicio;
    }
    // Each new statement closes the previous one. A statement's time therefore includes its fetch
    // and all work on its rows until the next one is sent. Statements seen at 10 ms and 25 ms give
    // the first one 15 ms.
    void viu(const QString &sql)
    {
        fecha();
        inicio = relogio.nsecsElapsed();
        instrucoes.append({arquivo, sql, 0});
    }
};

// What a statement is, for the figures: its first words up to the FROM of the outer query.
QString rotulo(const QString &sql)
{
    // Collapses whitespace and keeps the first 90 characters. "..." is appended only when the text
    // was longer.
    QString s = sql.simplified();
    return s.left(90) + (s.size() > 90 ? u"..."_s : QString());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_receitas PASTA_DA_DEMO [ENTIDADE] [BIMESTRE]\n");
        return 2;
    }
    // A trailing slash is added because pastaPrograma and the TOLM.INI path below are built by
    // plain concatenation.
    const QString pasta = QString::fromLocal8Bit(argv[1]) + u"/"_s;
    const qint64 entidade = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1;
    // Text that does not parse as a reference falls back to bimester 6.
    const Referencia bimestre =
        Referencia::doTexto(argc > 3 ? QString::fromLocal8Bit(argv[3]) : u"06"_s).value_or(Referencia::bimestre(6));
    // Created whether or not FIREBIRD_LOCK is already set, but used only when it is not. Being
    // static, it outlives main, and the isql-fb children inherit the variable.
    static QTemporaryDir trava; // a private lock folder for the embedded engine, shared with isql-fb
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(trava.path()));
    // Holds the generated files and the isql-fb script, and is removed when main returns.
    QTemporaryDir saida;

    Ambiente ambiente;
    ambiente.pastaPrograma = pasta;
    ambiente.arquivoIni = pasta + u"TOLM.INI"_s;
    ambiente.separador = u'/';

    Traco traco;
    db::ConnectionParams params;
    // Sum of the generator times for all five files, compared at the end with the best isql-fb
    // run.
    qint64 totalGerador = 0;
    try {
        // The connection parameters come from the demo's configuration. Their user and password
        // are reused on the isql-fb command line.
        params = ConexaoBeforeConnect(ambiente);
        db::Connection conexao;
        conexao.open(params);
        db::RecordSet cli = conexao.query(u"SELECT MEXER FROM CADCLI"_s);
        // The year is MEXER from the current row of CADCLI.
        const int ano = int(cli.value(u"MEXER").toInt());
        // The entity is a qint64 turned into digits, so only a number goes into the statement
        // text.
        db::RecordSet ent = conexao.query(u"SELECT SUBSTRING(CODLO_TCE FROM 3 FOR 4) AS UNIDADE FROM TABEMPRESA WHERE EMPRESA = "_s
                                          + QString::number(entidade));
        // The unit is empty when no TABEMPRESA row has this entity.
        const QString unidade = ent.eof() ? QString() : ent.text(u"UNIDADE");
        print(u"banco %1, entidade %2, unidade %3, exercício %4"_s.arg(params.database).arg(entidade).arg(unidade).arg(ano));

        VisaoMuda visao;
        Cancelamento cancel;
        LogErros log;
        EstadoGeracao estado;
        ConjuntosRemessa conjuntos;
        // Builds the parameters for one reference. The entity filter is off only when the
        // reference reports ehOitava.
        auto parametros = [&](const Referencia &r) {
            ParametrosGeracao p;
            p.referencia = r;
            p.entidade = entidade;
            p.ano = ano;
            p.periodo = periodoDaReferencia(r, ano);
            p.pasta = saida.path() + u"/"_s;
            p.filtraEntidade = !r.ehOitava();
            p.orgaoPadrao = QString::number(entidade);
            p.unidadePadrao = unidade;
            p.ambiente = ambiente;
            return p;
        };
        ServicosExecucao servicos;
        servicos.conexao = &conexao;
        servicos.visao = &visao;
        servicos.cancelamento = &cancel;
        servicos.log = &log;
        servicos.estado = &estado;
        servicos.conjuntos = &conjuntos;
        // Set after the two lookups above, so only the generators' statements enter the trace.
        // Every statement the connection sends from here on goes to traco.
        conexao.setStatementObserver([&](const db::StatementRecord &r) { traco.viu(r.sql); });
        traco.relogio.start();

        // Budget parameters serve LoaReceita and LoaDespesa. Bimester parameters serve the other
        // three.
        const ParametrosGeracao pOrcamento = parametros(Referencia::orcamento());
        const ParametrosGeracao pBimestre = parametros(bimestre);
        const struct { const DefinicaoArquivo &(*definicao)(); const ParametrosGeracao *p; } arquivos[] = {
            {&arquivoContaReceita, &pBimestre}, {&arquivoLoaReceita, &pOrcamento}, {&arquivoLoaDespesa, &pOrcamento},
            {&arquivoBalanceteReceita, &pBimestre}, {&arquivoReceita, &pBimestre},
        };
        for (const auto &a : arquivos) {
            const DefinicaoArquivo &d = a.definicao();
            // A new Execucao for each file, over the same services, so log, estado and conjuntos
            // carry over from one file to the next.
            Execucao execucao(*a.p, servicos);
            execucao.defineTipoArquivo(u"Relacional"_s);
            // Set before geraArquivo, so the file's statements carry its name.
            traco.arquivo = d.arquivo;
            QElapsedTimer t;
            t.start();
            log.iniciaExecucao();
            geraArquivo(execucao, d);
            // Stops the last statement of this file at the file's end, not at the next file's
            // first statement.
            traco.fecha();
            const qint64 ns = t.nsecsElapsed();
            totalGerador += ns;
            // Marks the two lists as produced once ContaReceitaOrcamentaria.xml is done, which is
            // why it comes first in the array.
            if (d.arquivo == u"ContaReceitaOrcamentaria.xml") {
                estado.produzidos.insert(Produto::ListaReceitas);
                estado.produzidos.insert(Produto::ListaDeducoes);
            }
            // Counts the statements tagged with this file across the whole trace.
            int instrucoes = 0;
            for (const auto &i : std::as_const(traco.instrucoes))
                instrucoes += i.arquivo == d.arquivo;
            // The problem count is 0 whenever the log's record set is not active.
            print(u"%1 (%2): %3, %4 registros, %5 instruções, %6 problemas no log"_s.arg(d.arquivo, a.p->Bim(), segundos(ns))
                      .arg(visao.registros).arg(instrucoes).arg(log.registros().isActive() ? log.registros().recordCount() : 0));
        }
        // Cleared before closing, so nothing after the five files enters the trace.
        conexao.setStatementObserver({});
        conexao.close(); // the embedded engine lets one process at a time open the file
    } catch (const Error &e) {
        // An error exits with status 1 before any of the trace figures are printed.
        std::fprintf(stderr, "bench_receitas: %s\n", e.what());
        return 1;
    }
    print(u"os cinco arquivos: %1 (%2 instruções)"_s.arg(segundos(totalGerador)).arg(traco.instrucoes.size()));

    QList<Traco::Instrucao> maiores = traco.instrucoes;
    // Longest first. std::sort is not stable, so ties come out in no fixed order.
    std::sort(maiores.begin(), maiores.end(), [](const auto &a, const auto &b) { return a.ns > b.ns; });
    print(u"instruções mais demoradas (leitura e trabalho nas linhas):"_s);
    // Lists at most six statements, fewer when the trace is shorter.
    for (int i = 0; i < std::min<qsizetype>(6, maiores.size()); ++i)
        print(u"  %1  %2  %3"_s.arg(segundos(maiores[i].ns), maiores[i].arquivo, rotulo(maiores[i].sql)));

    const QString isql = QStandardPaths::findExecutable(u"isql-fb"_s);
    if (isql.isEmpty()) {
        print(u"isql-fb não encontrado: comparação omitida"_s);
        return 0;
    }
    // Every traced statement in the order it was sent, each followed by a semicolon and a newline.
    const QString script = saida.filePath(u"receitas.sql"_s);
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        // Encoded in windows-1252 to match the -ch WIN1252 on the isql-fb command line.
        QStringEncoder cp1252("windows-1252");
        for (const auto &i : std::as_const(traco.instrucoes))
            f.write(cp1252(i.sql + u";\n"_s));
    }
    // The faster of the two isql-fb runs, used for the ratio.
    qint64 melhor = std::numeric_limits<qint64>::max();
    for (int run = 1; run <= 2; ++run) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardInputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(isql, {u"-q"_s, u"-user"_s, params.user, u"-password"_s, params.password, u"-ch"_s, u"WIN1252"_s,
                       u"-i"_s, script, params.database});
        p.waitForFinished(-1);
        const qint64 ns = t.nsecsElapsed();
        melhor = std::min(melhor, ns);
        const QByteArray err = p.readAllStandardError().trimmed();
        // stderr is cut to 300 bytes before it is appended.
        print(u"isql-fb, as mesmas %1 instruções > /dev/null, execução %2: %3%4"_s.arg(traco.instrucoes.size()).arg(run)
                  .arg(segundos(ns))
                  .arg(p.exitCode() == 0 && err.isEmpty() ? QString()
                                                          : u" (saída %1: %2)"_s.arg(p.exitCode()).arg(QString::fromLocal8Bit(err.left(300)))));
    }
    // The generator total divided by the best isql-fb run, with a decimal comma. For example, 13 s
    // against 10 s prints "1,30", right at the goal.
    print(u"razão arquivos / isql-fb (melhor): %1 (meta: até 1,30)"_s
              .arg(QString::number(double(totalGerador) / double(melhor), 'f', 2).replace(u'.', u',')));
    return 0;
}
