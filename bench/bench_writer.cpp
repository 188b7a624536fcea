// Remittance writer and value formatter throughput. Prints figures; never fails on time.
//   bench_writer [records=100000] [folder=system temp] [rounds=5]
#include "db/RecordSet.h"
#include "base/Cancelamento.h"
#include "format/Formata.h"
#include "format/GravaXML.h"
#include "format/LayoutXml.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

struct Coluna {
    const char16_t *kind;
    int size;
};

// A 20-field file shaped like the commitment files: texts, codes, amounts, dates.
const Coluna kColunas[20] = {
    {u"I", 2}, {u"I", 4}, {u"I", 13}, {u"D", 10}, {u"S", 255}, {u"V", 2}, {u"S", 1}, {u"I", 9},
    {u"I", 14}, {u"S", 50}, {u"V", 2}, {u"D", 10}, {u"S", 20}, {u"I", 3}, {u"V", 2}, {u"S", 100},
    {u"I", 6}, {u"D", 10}, {u"V", 1}, {u"S", 30},
};

QString bruto(int col, int row)
{
    switch (kColunas[col].kind[0]) {
    case u'I': return QString::number(qint64(row) * 7919 + col);
    case u'D': return u"%1/%2/2014"_s.arg(row % 28 + 1, 2, 10, QChar(u'0')).arg(row % 12 + 1, 2, 10, QChar(u'0'));
    case u'V': return QString::number((row * 1234567LL % 100000000) / 100.0 - 1000.0, 'f', 2);
    default:
        return u"Aquisição de MATERIAL de consumo nº %1 – Secretaria de Educação & Cultura"_s.arg(row);
    }
}

double segundos(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

// Processor time of the whole process (every thread), user and system.
double cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int rodadas = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 5;
    QTemporaryDir tmp;
    const QString dado = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString pasta = (dado.isEmpty() ? tmp.path() : dado) + u'/';

    // Raw values as the record set would give them.
    QList<QList<QString>> brutos(n);
    for (int r = 0; r < n; ++r) {
        brutos[r].reserve(20);
        for (int c = 0; c < 20; ++c)
            brutos[r].append(bruto(c, r));
    }

    QList<CampoXml> campos;
    for (int c = 0; c < 20; ++c)
        campos.append({u"campo%1"_s.arg(c, 2, 10, QChar(u'0')), 'S', kColunas[c].kind[0] == u'S' ? kColunas[c].size : 20});
    db::RecordSet rs = criaRegistro(u"Bench"_s, campos);

    QElapsedTimer t;
    t.start();
    for (int r = 0; r < n; ++r) {
        rs.append();
        for (int c = 0; c < 20; ++c)
            rs.setValue(c, FormataCampo(kColunas[c].kind, brutos[r][c], kColunas[c].size));
        rs.post();
    }
    const double tFormata = segundos(t);

    // Every variant runs `rodadas` times, the order alternating between rounds,
    // each into a file that does not exist yet (removed outside the timer), in
    // the same folder; an untimed first round warms caches and allocator. The
    // median and the fastest run are printed, and the median processor time
    // (all threads; the writer may hand blocks to a helper thread).
    Cancelamento cancel;
    bool ok = true;
    const auto grava = [&] {
        QString arquivo = u"Bench.xml"_s;
        ok = GravaXML(pasta, arquivo, rs, cancel) && ok;
    };
    QByteArray bytes;
    grava();
    {
        QFile lido(pasta + u"Bench.xml"_s);
        lido.open(QIODevice::ReadOnly);
        bytes = lido.readAll();
    }

    // The same bytes, already in memory, through a QFile in 64 KB pieces.
    const auto plano = [&] {
        QFile f(pasta + u"Plain.xml"_s);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (qsizetype i = 0; i < bytes.size(); i += 65536)
            f.write(bytes.constData() + i, qMin<qsizetype>(65536, bytes.size() - i));
        f.close();
    };
    // The same bytes line by line through a buffered QFile (one write per line).
    const auto linhas = [&] {
        QFile f(pasta + u"Lines.xml"_s);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        qsizetype ini = 0;
        while (ini < bytes.size()) {
            qsizetype fim = bytes.indexOf('\n', ini);
            fim = fim < 0 ? bytes.size() : fim + 1;
            f.write(bytes.constData() + ini, fim - ini);
            ini = fim;
        }
        f.close();
    };
    // The writer's own work without the file system: the same text into a
    // buffer that already has room for it (and whose pages are already touched).
    QByteArray destino(bytes.size() + 1, '\0');
    const auto memoria = [&] {
        destino.resize(0);
        QBuffer b(&destino);
        b.open(QIODevice::WriteOnly);
        GravaXML(b, u"Bench"_s, rs, cancel);
    };

    struct Variante {
        const char *nome;
        QString arquivo;
        std::function<void()> roda;
        std::vector<double> tempos;
        std::vector<double> cpus;
    };
    std::vector<Variante> variantes = {
        {"GravaXML", u"Bench.xml"_s, grava, {}, {}},
        {"plain write, 64 KB blocks", u"Plain.xml"_s, plano, {}, {}},
        {"plain write, one write per line", u"Lines.xml"_s, linhas, {}, {}},
        {"GravaXML into memory (no file system)", QString(), memoria, {}, {}},
    };
    for (int rodada = 0; rodada <= rodadas; ++rodada) {
        for (size_t k = 0; k < variantes.size(); ++k) {
            Variante &v = variantes[rodada % 2 ? variantes.size() - 1 - k : k];
            if (!v.arquivo.isEmpty())
                QFile::remove(pasta + v.arquivo);
            const double cpu0 = cpu();
            QElapsedTimer relogio;
            relogio.start();
            v.roda();
            const double s = segundos(relogio);
            const double c = cpu() - cpu0;
            if (rodada > 0) {
                v.tempos.push_back(s);
                v.cpus.push_back(c);
            }
        }
    }
    if (destino != bytes)
        ok = false;
    for (const Variante &v : variantes) {
        if (!v.arquivo.isEmpty())
            QFile::remove(pasta + v.arquivo);
    }

    const double mb = double(bytes.size()) / (1024.0 * 1024.0);
    std::printf("records: %d x 20 fields, file %.1f MB, written %s; %d timed rounds, median wall (fastest), median cpu\n", n, mb,
                ok ? "ok" : "FAILED", rodadas);
    std::printf("format+store (FormataCampo + record set): %8.3f s  %10.0f values/s\n", tFormata, 20.0 * n / tFormata);
    const double gravaMediana = mediana(variantes[0].tempos);
    for (size_t k = 0; k < variantes.size(); ++k) {
        const Variante &v = variantes[k];
        const double med = mediana(v.tempos);
        std::printf("%-40s %8.3f s (%.3f)  cpu %6.3f s  %8.1f MB/s", v.nome, med,
                    *std::min_element(v.tempos.begin(), v.tempos.end()), mediana(v.cpus), mb / med);
        if (k > 0 && !v.arquivo.isEmpty())
            std::printf("  (writer/this = %.2fx)", gravaMediana / med);
        std::printf("\n");
    }

    // FormataCampo alone, per kind.
    const int m = 1000000;
    for (const char16_t *kind : {u"S", u"I", u"V", u"D"}) {
        int col = 0;
        while (kColunas[col].kind[0] != kind[0])
            ++col;
        QList<QString> valores;
        for (int i = 0; i < 1000; ++i)
            valores.append(bruto(col, i));
        qsizetype soma = 0;
        t.restart();
        for (int i = 0; i < m; ++i)
            soma += FormataCampo(kind, valores[i % 1000], kColunas[col].size).size();
        const double s = segundos(t);
        std::printf("FormataCampo \"%c\" size %3d: %12.0f values/s  (%lld chars)\n", char(kind[0]), kColunas[col].size,
                    m / s, static_cast<long long>(soma));
    }
    return ok ? 0 : 1;
}
