/*
 * Records every view call the generator makes instead of drawing anything, so a test can check
 * afterwards what a run showed. Counters count calls, lists keep every text or flag in call order,
 * and each file's entry in `linhas` collects the bar, progress and final-status calls made while
 * it is the last row added. Row calls act on the most recent adicionaLinha, so their effect
 * depends on the order the run adds rows; limpaLista drops all rows. The hooks aoProcessar and
 * aoAguardar let a test act from inside the run, and linha finds a file's row by name.
 */
#pragma once
// A view that keeps what the run showed, for the generator tests.
#include "db/RecordSet.h"
#include "generator/core/VisaoGeracao.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vedev::test {

class VisaoGravadora : public VisaoGeracao {
public:
    // One file's row; -1 in figura, registros or totalBarra means the matching call never came for
    // it.
    struct Linha {
        QString arquivo, tipo, status, data, tamanho;
        int figura = -1;
        int registros = -1;
        int totalBarra = -1;
        bool barraOcupada = false; // shown busy: rows counted only as they come
        int avancos = 0;
        bool preenchida = false;
        QString encerrada; // status of a row left unfinished (encerraLinha)
    };
    QList<Linha> linhas;
    QList<bool> escolhas; // every habilitaEscolhas call
    int totalGeral = -1;
    int avancosGerais = 0;
    int relatoriosLog = 0;
    int linhasUltimoRelatorioLog = -1;
    int relatoriosVinculos = 0;
    int relatoriosNivel11 = 0;
    int focoReferencia = 0, focoPasta = 0, escolhaPasta = 0;
    // Called on every processaEventos while set, so a test can cancel at the point the run yields
    // to events.
    std::function<void()> aoProcessar; // lets a test press "Cancelar" mid-run
    QStringList esperas;               // every mostraEspera text
    int esperasOcultas = 0;
    QStringList aguardes;              // every text the wait window showed
    int maximoAguarde = 0, avancosAguarde = 0;
    bool aguardeAberto = false;
    std::function<void(const QString &)> aoAguardar; // told of each text shown

    void habilitaEscolhas(bool h) override { escolhas.append(h); }
    void focaReferencia() override { ++focoReferencia; }
    void focaPasta() override { ++focoPasta; }
    void escolhePasta() override { ++escolhaPasta; }
    void limpaLista() override { linhas.clear(); }
    void adicionaLinha(const QString &arquivo, const QString &tipo) override
    {
        Linha l;
        l.arquivo = arquivo;
        l.tipo = tipo;
        linhas.append(l);
    }
    // Bar calls made before any row exists are dropped instead of failing.
    void mostraBarraLinha(int total) override { if (!linhas.isEmpty()) linhas.last().totalBarra = total; }
    void mostraBarraLinhaOcupada() override { if (!linhas.isEmpty()) linhas.last().barraOcupada = true; }
    int instrucoesDemoradas = 0, instrucoesTerminadas = 0;
    void instrucaoEmAndamento() override { ++instrucoesDemoradas; }
    void instrucaoTerminada() override { ++instrucoesTerminadas; }
    void avancaBarraLinha() override { if (!linhas.isEmpty()) ++linhas.last().avancos; }
    // Needs at least one row: unlike the bar calls it reads linhas.last() with no empty check; it
    // marks the row filled, which encerraLinha then respects.
    void preencheLinha(const QString &status, FiguraStatus figura, int registros, const QString &data,
                       const QString &tamanho) override
    {
        Linha &l = linhas.last();
        l.status = status;
        l.figura = figura;
        l.registros = registros;
        l.data = data;
        l.tamanho = tamanho;
        l.preenchida = true;
    }
    // A row already filled by preencheLinha keeps its status and its encerrada stays empty; only a
    // row left unfilled gets this status.
    void encerraLinha(const QString &status) override
    {
        if (!linhas.isEmpty() && !linhas.last().preenchida)
            linhas.last().encerrada = status;
    }
    void defineTotalGeral(int total) override { totalGeral = total; }
    void avancaGeral() override { ++avancosGerais; }
    void processaEventos() override { if (aoProcessar) aoProcessar(); }
    void mostraEspera(const QString &texto) override { esperas.append(texto); }
    void ocultaEspera() override { ++esperasOcultas; }
    // Only the last maximum is kept, and the hook runs after the window is marked open, so it sees
    // aguardeAberto true.
    void mostraAguarde(const QString &texto, int maximo) override
    {
        aguardes.append(texto);
        maximoAguarde = maximo;
        aguardeAberto = true;
        if (aoAguardar)
            aoAguardar(texto);
    }
    void avancaAguarde(int passos) override { avancosAguarde += passos; }
    void fechaAguarde() override { aguardeAberto = false; }
    // Keeps how many reports were shown and the row count of the last one only.
    void mostraRelatorioLog(const db::RecordSet &log) override
    {
        ++relatoriosLog;
        linhasUltimoRelatorioLog = log.recordCount();
    }
    void mostraRelatorioVinculos(const db::RecordSet &) override { ++relatoriosVinculos; }
    void mostraRelatorioReceitasNivel11(const db::RecordSet &) override { ++relatoriosNivel11; }

    // First row with that file name, or null; the pointer points into linhas, so it is only good
    // until linhas is changed.
    const Linha *linha(const QString &arquivo) const
    {
        for (const Linha &l : linhas)
            if (l.arquivo == arquivo)
                return &l;
        return nullptr;
    }
};

} // namespace vedev::test
