// The generator window during a whole run on a demo installation, offscreen:
// how long the window's thread went without handling events (a 5 ms timer
// that should tick all along), how long without a paint, and, with
// --cancelar-apos, how long "Cancelar" took to end the run. Prints figures;
// never fails.
//
//   bench_janela --config DEMO/TOLM.INI --referencia 07 --pasta OUT
//                [--entidade 1] [--cancelar-apos SEGUNDOS]
#include "db/Conexao.h"
#include "app/core/TDM.h"
#include "base/Configuracao.h"
#include "base/Errors.h"
#include "base/Mensagem.h"
#include "base/gui/PreparaInterface.h"
#include "generator/gui/FrmGerador.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vedev;
using namespace Qt::StringLiterals;

namespace {

// Intervals between consecutive events of one kind, in ms.
struct Intervalos {
    // Started by main before the run. marca reads elapsed milliseconds from it.
    QElapsedTimer relogio;
    // -1 until the first mark, so the first event opens the first interval instead of being
    // measured from when the clock started.
    qint64 ultimo = -1;
    std::vector<qint64> ms;
    QStringList longos; // where each interval over 200 ms ended
    // Records the gap since the previous call. onde is called only for gaps over 200 ms, so
    // building its text costs nothing on ordinary events. Without onde, a long gap is counted but
    // not listed. Example: marks at 1000 and 1350 ms push 350 and list "350 ms até 1.35 s (...)".
    void marca(const std::function<QString()> &onde = {})
    {
        const qint64 agora = relogio.elapsed();
        if (ultimo >= 0) {
            ms.push_back(agora - ultimo);
            if (agora - ultimo > 200 && onde)
                longos << u"%1 ms até %2 s (%3)"_s.arg(agora - ultimo).arg(double(agora) / 1000.0, 0, 'f', 2).arg(onde());
        }
        ultimo = agora;
    }
    // Works on a sorted copy, so ms keeps its order of arrival and imprime may be called more than
    // once.
    void imprime(const char *nome) const
    {
        if (ms.empty()) {
            std::printf("%s: nenhum\n", nome);
            return;
        }
        std::vector<qint64> v = ms;
        std::sort(v.begin(), v.end());
        // Percentile by the index p times the count, truncated and clamped to the last element.
        // With 150 intervals, the median is element 75 and p99 is element 148.
        const auto q = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size())))]; };
        const long acima = long(std::count_if(v.begin(), v.end(), [](qint64 x) { return x > 200; }));
        std::printf("%s: %zu intervalos, mediana %lld ms, p99 %lld ms, máximo %lld ms, acima de 200 ms: %ld\n", nome,
                    v.size(), (long long)q(0.5), (long long)q(0.99), (long long)v.back(), acima);
        for (const QString &l : longos)
            std::printf("   %s\n", qPrintable(l));
    }
};

// Counts paints of the window and its children while the run goes.
class ContaPinturas : public QObject {
public:
    // Keeps references only. In main, the window, the flag and the Intervalos are declared before
    // this filter, so they outlive it.
    ContaPinturas(QWidget &janela, const bool &ativo, Intervalos &pinturas)
        : m_janela(janela), m_ativo(ativo), m_pinturas(pinturas) {}
    // Installed on the application, so it sees events for every object. It counts only Paint
    // events of the window or its descendants, and only while ativo is set. Returning false lets
    // every event reach its target unchanged.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (m_ativo && e->type() == QEvent::Paint && o->isWidgetType()
            && (o == &m_janela || m_janela.isAncestorOf(static_cast<QWidget *>(o))))
            m_pinturas.marca([this] { return linhaAtual(); });
        return false;
    }
private:
    // The status list's last row: the file being built.
    QString linhaAtual() const
    {
        // Looked up by object name on each call. marca calls this only for gaps over 200 ms.
        auto *lista = m_janela.findChild<QTreeWidget *>(u"lstArqs"_s);
        const int n = lista ? lista->topLevelItemCount() : 0;
        // Joins columns 0 and 1 of the last top-level item with a space.
        return n ? lista->topLevelItem(n - 1)->text(0) + u' ' + lista->topLevelItem(n - 1)->text(1) : u"lista vazia"_s;
    }
    QWidget &m_janela;
    const bool &m_ativo;
    Intervalos &m_pinturas;
};

// The value after the first occurrence of the flag. The default is used when the flag is absent or
// is the last argument.
QString argumento(const QStringList &a, const QString &nome, const QString &padrao = {})
{
    const qsizetype i = a.indexOf(nome);
    return i >= 0 && i + 1 < a.size() ? a.at(i + 1) : padrao;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose another platform, so the window runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    preparaInterface(app);
    const QStringList a = app.arguments();
    const QString ini = argumento(a, u"--config"_s);
    const int referencia = argumento(a, u"--referencia"_s, u"07"_s).toInt();
    const QString pasta = argumento(a, u"--pasta"_s, QDir::tempPath() + u"/bench_janela"_s);
    const QString entidade = argumento(a, u"--entidade"_s, u"1"_s);
    // -1 means never cancel. The test is >= 0, so 0 cancels as soon as the run starts.
    const double cancelarApos = argumento(a, u"--cancelar-apos"_s, u"-1"_s).toDouble();
    if (ini.isEmpty()) {
        std::printf("uso: bench_janela --config DEMO/TOLM.INI [--referencia 07] [--pasta SAIDA] "
                    "[--entidade 1] [--cancelar-apos SEGUNDOS]\n");
        return 0;
    }

    // Its mensagens list is read at the end of the run, and the last entry is printed.
    MensageiroGravador mensagens;
    MensageiroEscopo escopo(&mensagens);
    Ambiente ambiente = Ambiente::doSistema();
    ambiente.arquivoIni = QFileInfo(ini).absoluteFilePath();
    defineAmbientePadrao(ambiente);
    TDM dm;
    try {
        // A failed connection prints the message and exits with status 0, so this never counts as
        // a failure.
        dm.conecta(ConexaoBeforeConnect(ambiente));
    } catch (const Error &e) {
        std::printf("sem conexão: %s\n", qPrintable(e.message()));
        return 0;
    }
    QDir().mkpath(pasta);

    ContextoGeracao base;
    base.ambiente = ambiente;
    base.pastaPrograma = QDir::tempPath();
    base.conexao = &dm.Conexao;
    base.cdsLog = &dm.CdsLog;
    TFrmGerador janela(base);
    janela.resize(1024, 700);
    janela.show();
    auto *ref = janela.findChild<QComboBox *>(u"CbRef"_s);
    auto *ent = janela.findChild<QComboBox *>(u"CbEnt"_s);
    // The number is used directly as an index into CbRef, so "07" selects the eighth item.
    ref->setCurrentIndex(referencia);
    // Matches by a five-digit zero-padded prefix, so entity "1" matches items starting with
    // "00001". If several match, the last one wins. If none matches, the current item stays.
    for (int i = 0; i < ent->count(); ++i)
        if (ent->itemText(i).startsWith(entidade.rightJustified(5, u'0')))
            ent->setCurrentIndex(i);
    janela.findChild<QLineEdit *>(u"EdtLocal"_s)->setText(pasta);

    // Gates both the tick and the paint counting. Paints while the window is being set up are left
    // out, because the flag becomes true only when the run starts.
    bool ativo = false;
    Intervalos ticks, pinturas;
    ticks.relogio.start();
    pinturas.relogio.start();
    ContaPinturas conta(janela, ativo, pinturas);
    app.installEventFilter(&conta);

    // A precise 5 ms timer. When the thread is busy, its timeouts arrive late, and the gaps
    // between ticks grow past 5 ms.
    QTimer tique;
    tique.setTimerType(Qt::PreciseTimer);
    tique.setInterval(5);
    QObject::connect(&tique, &QTimer::timeout, [&] {
        if (ativo)
            ticks.marca();
    });
    tique.start();

    // Reports the run opens at its end are closed at once.
    QTimer fechaModais;
    // Polls every 50 ms. Timers also fire inside the event loop a modal dialog runs, so a report
    // opened at the end is closed and the click can return.
    fechaModais.setInterval(50);
    QObject::connect(&fechaModais, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget())
            m->close();
    });
    fechaModais.start();

    QElapsedTimer total, desdeCancelar;
    // Single shot, started only when cancelarApos >= 0. desdeCancelar measures from the click on
    // RzBitBtn2 until the click on RzBitBtn1 returns.
    QTimer cancelar;
    cancelar.setSingleShot(true);
    QObject::connect(&cancelar, &QTimer::timeout, [&] {
        desdeCancelar.start();
        janela.findChild<QPushButton *>(u"RzBitBtn2"_s)->click();
    });

    // A zero timeout runs this inside app.exec after the window is shown. During the run, events
    // are handled only when the run itself lets the loop turn, and that is what the tick gaps
    // show.
    QTimer::singleShot(0, [&] {
        ativo = true;
        total.start();
        if (cancelarApos >= 0)
            cancelar.start(int(cancelarApos * 1000));
        janela.findChild<QPushButton *>(u"RzBitBtn1"_s)->click(); // returns when the run ends
        // Read before ativo is cleared and before anything is printed, so printing is not counted.
        // Stays -1 when the cancel timer never fired.
        const qint64 fimCancelar = desdeCancelar.isValid() ? desdeCancelar.elapsed() : -1;
        ativo = false;
        std::printf("referência %02d: execução da janela em %.2f s\n", referencia, double(total.elapsed()) / 1000.0);
        ticks.imprime("eventos (um tique a cada 5 ms)");
        pinturas.imprime("pinturas");
        if (fimCancelar >= 0)
            std::printf("cancelar: a execução terminou %lld ms após o clique\n", (long long)fimCancelar);
        if (!mensagens.mensagens.isEmpty())
            std::printf("última mensagem: %s\n", qPrintable(quebrasDeLinha(mensagens.mensagens.constLast().texto)));
        // Ends app.exec, and main then returns 0.
        QCoreApplication::quit();
    });
    app.exec();
    return 0;
}
