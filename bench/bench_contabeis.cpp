// The accounting files on a demo installation (vedev-demo --escala N): the
// grouped pass over the journal that the court's trial balance is measured
// against, the trial-balance and cash-account statements (grouped form and,
// with --original, the court's form), the entry numbering of a closing and of
// a bimester, and whole runs "01" and "07" of vedev-gerar, all on a copy of
// the installation so the demo is left as it was.
//
//   bench_contabeis DEMO_FOLDER [--original] [--prova] [--sem-execucoes] [--detalhes]
//
// --prova runs the court's statements of "01", "07" and "08" beside the
// grouped ones and says whether they return the same rows (slow: the court's
// trial balance sums the journal once per account and level).
//
// Prints figures only; never fails on time.
#include "base/Cancelamento.h"
#include "base/Errors.h"
#include "db/Connection.h"
#include "files/accounting/BalanceteVerificacao.h"
#include "files/accounting/ContaDisponibilidade.h"
#include "files/accounting/NumeracaoLancamentos.h"
#include "generator/core/Periodo.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

// Each line is flushed at once, so progress appears while long statements run, even when output
// goes to a pipe.
void escreve(const QString &linha)
{
    std::fputs((linha + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Milliseconds as seconds with one decimal: 1234 gives "1.2 s".
QString seg(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1) + u" s"_s;
}

// A generation view that discards every call, so the numbering runs with no window.
class VisaoMuda : public VisaoGeracao {
public:
    void limpaLista() override {}
    void adicionaLinha(const QString &, const QString &) override {}
    void mostraBarraLinha(int) override {}
    void avancaBarraLinha() override {}
    void preencheLinha(const QString &, FiguraStatus, int, const QString &, const QString &) override {}
    void defineTotalGeral(int) override {}
    void avancaGeral() override {}
    void mostraRelatorioLog(const db::RecordSet &) override {}
    void mostraRelatorioVinculos(const db::RecordSet &) override {}
    void mostraRelatorioReceitasNivel11(const db::RecordSet &) override {}
};

// Copies every file under de, recursively, to the same relative path under para, making folders as
// needed. The relative path is the source path with de's length cut off, so de must be the exact
// prefix the iterator returns. Stops at the first copy that fails, which includes one whose
// destination already exists.
bool copiaPasta(const QString &de, const QString &para)
{
    QDirIterator it(de, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString origem = it.next();
        const QString destino = para + origem.mid(de.size());
        QDir().mkpath(QFileInfo(destino).path());
        if (!QFile::copy(origem, destino))
            return false;
    }
    return true;
}

// Rows and time of one statement.
std::pair<qint64, qint64> mede(db::Connection &c, const QString &sql)
{
    QElapsedTimer t;
    t.start();
    const db::RecordSet rs = c.query(sql);
    // Returns the row count and the milliseconds the whole query call took.
    return {rs.recordCount(), t.elapsed()};
}

// Entity 1 throughout; the entity filter is off only for the eighth reference.
ParametrosGeracao parametros(const Referencia &r, int ano)
{
    ParametrosGeracao p;
    p.referencia = r;
    p.entidade = 1;
    p.ano = ano;
    p.periodo = periodoDaReferencia(r, ano);
    p.filtraEntidade = !r.ehOitava();
    p.orgaoPadrao = u"1"_s;
    p.unidadePadrao = u"0101"_s;
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Without the folder argument only the usage is printed, with exit code 1.
    if (args.size() < 2) {
        escreve(u"uso: bench_contabeis PASTA_DA_DEMONSTRACAO [--original] [--sem-execucoes]"_s);
        return 1;
    }
    const bool comOriginal = args.contains(u"--original"_s);
    const bool comExecucoes = !args.contains(u"--sem-execucoes"_s);
    const bool detalhes = args.contains(u"--detalhes"_s);
    const bool prova = args.contains(u"--prova"_s);
    // The trailing slash matters: copiaPasta cuts this string's length off each source path, and
    // copia ends with a slash too.
    QString demo = QDir(args.at(1)).absolutePath() + u'/';
    // The temporary folder and the copy in it are removed when dir goes out of scope, leaving the
    // demo as it was.
    QTemporaryDir dir;
    const QString copia = dir.path() + u"/demo/"_s;
    QElapsedTimer relogio;
    relogio.start();
    if (!copiaPasta(demo, copia)) {
        escreve(u"não foi possível copiar "_s + demo);
        return 1;
    }
    QString ano;
    // The year is the suffix of a folder named ARQ..., e.g. "ARQ2024" gives "2024"; with several,
    // the last one listed wins.
    for (const QString &sub : QDir(copia).entryList({u"ARQ*"_s}, QDir::Dirs))
        ano = sub.mid(3);
    {
        // A TOLM.INI pointing at the copy with that year, so the vedev-gerar runs below read the
        // copy and not the demo.
        QFile ini(copia + u"TOLM.INI"_s);
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write("[TOLM]\r\nAno=" + ano.toUtf8() + "\r\nCaminho_Base_Dados=" + copia.toUtf8() + "\r\n");
    }
    escreve(u"cópia da demonstração em "_s + seg(relogio.elapsed()));

    try {
        db::ConnectionParams params;
        // For year 2024 this is the copy's ARQ2024/TOLM2024.FDB.
        params.database = copia + u"ARQ"_s + ano + u"/TOLM"_s + ano + u".FDB"_s;
        db::Connection c;
        c.open(params);
        if (detalhes) {
            // Every statement of 50 ms or more, with its time.
            c.setStatementObserver([](const db::StatementRecord &r) {
                // Execute plus fetch time is in microseconds: 50000 is 50 ms.
                if (r.executeUs + r.fetchUs >= 50000)
                    escreve(u"    "_s + QString::number((r.executeUs + r.fetchUs) / 1000) + u" ms, "_s
                            + QString::number(r.rows) + u" linhas: "_s + r.sql.simplified().left(90));
            });
        }
        const qint64 linhas = c.query(u"SELECT COUNT(*) FROM CONDIA_TCE"_s).at(0, 0).toInt();
        escreve(u"diário: "_s + QString::number(linhas) + u" linhas"_s);

        // The reference: one grouped pass over the journal.
        auto [contas, ms] = mede(c, u"SELECT BALCO, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE GROUP BY BALCO"_s);
        const qint64 passagem = ms;
        escreve(u"passagem agrupada (GROUP BY BALCO): "_s + seg(ms) + u", "_s + QString::number(contas) + u" contas"_s);

        const int y = ano.toInt();
        for (const Referencia &r : {Referencia::bimestre(1), Referencia::setima()}) {
            const ParametrosGeracao p = parametros(r, y);
            qint64 total = 0;
            // Each step is measured twice, once for levels 1-9 and once for 10-11, and all the
            // times add up to the reference's total.
            for (int passo = 1; passo <= balancete::passos(p); ++passo)
                for (bool segunda : {false, true}) {
                    auto [n, t] = mede(c, balancete::agrupada(p, passo, segunda));
                    total += t;
                    escreve(u"balancete "_s + r.codigo() + u" passo "_s + QString::number(passo)
                            + (segunda ? u" níveis 10-11: "_s : u" níveis 1-9: "_s) + seg(t) + u", "_s
                            + QString::number(n) + u" linhas"_s);
                }
            escreve(u"balancete "_s + r.codigo() + u" agrupado, total: "_s + seg(total) + u" ("_s
                    + QString::number(double(total) / double(qMax<qint64>(1, passagem)), 'f', 1) + u" passagens)"_s);
            auto [nd, td] = mede(c, disponibilidade::agrupada(p));
            escreve(u"disponibilidades "_s + r.codigo() + u" agrupada: "_s + seg(td) + u", "_s + QString::number(nd) + u" contas"_s);
            if (comOriginal) {
                auto [no, to] = mede(c, disponibilidade::original(p));
                escreve(u"disponibilidades "_s + r.codigo() + u" do TCE: "_s + seg(to) + u", "_s + QString::number(no) + u" contas"_s);
            }
        }
        if (comOriginal) {
            // The court's level-1 member alone, as measured in isql.
            const ParametrosGeracao p = parametros(Referencia::setima(), y);
            QString sql = balancete::original(p, 1, false);
            // Cut at the first " UNION "; without one, indexOf gives -1 and left(-1) keeps the
            // whole statement.
            sql = sql.left(sql.indexOf(u" UNION "_s)) + u"ORDER BY 1"_s;
            auto [n, t] = mede(c, sql);
            escreve(u"balancete 07 do TCE, só o nível 1: "_s + seg(t) + u", "_s + QString::number(n) + u" linhas"_s);
        }

        if (prova) {
            // Each row becomes its fields joined with '|', so two statements compare equal only
            // with the same values in the same row order.
            auto linhasDe = [&](const QString &sql) {
                QStringList r;
                db::RecordSet rs = c.query(sql);
                for (rs.first(); !rs.eof(); rs.next()) {
                    QStringList v;
                    for (const db::FieldDef &f : rs.fields())
                        v << rs.value(f.name).toString();
                    r << v.join(u'|');
                }
                return r;
            };
            auto compara = [&](const QString &nome, const QString &original, const QString &agrupada) {
                QElapsedTimer t;
                t.start();
                const QStringList a = linhasDe(original);
                // restart returns the court's time and starts timing the grouped statement.
                const qint64 ta = t.restart();
                const QStringList b = linhasDe(agrupada);
                escreve(u"prova "_s + nome + u": "_s + (a == b ? u"mesmas "_s : u"DIFERENTES: "_s)
                        + QString::number(a.size()) + u" linhas (TCE "_s + seg(ta) + u", agrupada "_s + seg(t.elapsed()) + u")"_s);
            };
            // The proof also covers the eighth reference, which the timing loop above leaves out.
            for (const Referencia &r : {Referencia::bimestre(1), Referencia::setima(), Referencia::oitava()}) {
                const ParametrosGeracao p = parametros(r, y);
                for (int passo = 1; passo <= balancete::passos(p); ++passo)
                    for (bool segunda : {false, true})
                        compara(u"balancete "_s + r.codigo() + u" passo "_s + QString::number(passo)
                                    + (segunda ? u" níveis 10-11"_s : u" níveis 1-9"_s),
                                balancete::original(p, passo, segunda), balancete::agrupada(p, passo, segunda));
                compara(u"disponibilidades "_s + r.codigo(), disponibilidade::original(p), disponibilidade::agrupada(p));
            }
        }

        // The numbering: a closing over a journal never numbered, then a bimester.
        c.execute(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = NULL"_s);
        VisaoMuda visao;
        Cancelamento cancel;
        for (const Referencia &r : {Referencia::setima(), Referencia::bimestre(1)}) {
            const ParametrosGeracao p = parametros(r, y);
            NumeracaoLancamentos n(c, visao, cancel, p);
            QElapsedTimer t;
            t.start();
            // Rows per second below: 50000 rows in 2000 ms print 25000.
            const std::optional<Numeracao> feita = n.executa();
            const qint64 tn = t.elapsed();
            escreve(u"numeração "_s + r.codigo() + u": "_s + seg(tn) + u", "_s + QString::number(feita->linhas)
                    + u" linhas em "_s + QString::number(feita->lancamentos) + u" lançamentos, "_s
                    + QString::number(feita->lotes) + u" instruções de gravação ("_s
                    + QString::number(double(feita->linhas) * 1000.0 / double(qMax<qint64>(1, tn)), 'f', 0)
                    + u" linhas/s)"_s);
        }
        // Cleared again so the copy goes to the vedev-gerar runs unnumbered.
        c.execute(u"UPDATE CONDIA_TCE SET SEQ_SAGRES = NULL"_s);
        // Closed before the child processes open the same database file.
        c.close();

        if (comExecucoes) {
            // vedev-gerar is looked for beside this executable.
            const QString gerar = QCoreApplication::applicationDirPath() + u"/vedev-gerar"_s;
            QDir().mkpath(dir.path() + u"/saida"_s);
            for (const char *ref : {"01", "07"}) {
                QProcess p;
                QElapsedTimer t;
                t.start();
                p.start(gerar, {u"--config"_s, copia + u"TOLM.INI"_s, u"--referencia"_s, QString::fromLatin1(ref),
                                u"--entidade"_s, u"1"_s, u"--pasta"_s, dir.path() + u"/saida"_s});
                // Waits with no time limit; a run that fails still prints its time, and its exit
                // code shows the outcome.
                p.waitForFinished(-1);
                const qint64 te = t.elapsed();
                escreve(u"vedev-gerar "_s + QString::fromLatin1(ref) + u" (todos os arquivos construídos): "_s + seg(te)
                        + u" = "_s + QString::number(double(te) / double(qMax<qint64>(1, passagem)), 'f', 1)
                        + u" passagens agrupadas (saída "_s + QString::number(p.exitCode()) + u")"_s);
            }
        }
    } catch (const Error &e) {
        // A database error ends the program with code 2, after the copy has been made.
        escreve(u"erro: "_s + e.message());
        return 2;
    }
    return 0;
}
