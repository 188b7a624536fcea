#pragma once
// What the run shows to the person, and nothing else: the generator window
// implements it with widgets, vedev-gerar with the terminal, tests with a
// recorder. Messages go through the message facade (base/Mensagem.h).
#include <QString>

namespace vedev {

namespace db { class RecordSet; }

// Pictures of the status list.
enum FiguraStatus : int {
    FiguraIndicativo = 0,
    FiguraSucesso = 1,
    FiguraSemRegistros = 2,
    FiguraImpeditivo = 4,
};

class VisaoGeracao {
public:
    virtual ~VisaoGeracao() = default;

    // Choice controls (reference, entity, folder, "...", "Gerar Arquivos").
    virtual void habilitaEscolhas(bool habilitadas) { (void)habilitadas; }
    // Validation failures: put the focus where the person must act.
    virtual void focaReferencia() {}
    virtual void focaPasta() {}
    // The folder does not exist: open the folder choice as "..." would.
    virtual void escolhePasta() {}

    // Status list.
    virtual void limpaLista() = 0;
    // A new row (file name, file type) with its own hidden progress bar; scroll to it.
    virtual void adicionaLinha(const QString &arquivo, const QString &tipoArquivo) = 0;
    // Shows the current row's bar with `total` parts, none complete.
    virtual void mostraBarraLinha(int total) = 0;
    virtual void avancaBarraLinha() = 0;
    // Shows the current row's bar as busy: its rows come as they are
    // fetched, so their count is known only at the end.
    virtual void mostraBarraLinhaOcupada() { mostraBarraLinha(0); }
    // Hides the row's bar and fills the row: status text and picture,
    // record count, date ("dd/mm/yyyy") and size text ("1,500 Kb").
    virtual void preencheLinha(const QString &status, FiguraStatus figura, int registros,
                               const QString &data, const QString &tamanho) = 0;

    // The row being built, when it has no status yet, ends with `status`
    // (a cancelled run, a failure): its bar goes, no records, no size.
    virtual void encerraLinha(const QString &status) { (void)status; }

    // Overall progress bar: total parts, one more finished file.
    virtual void defineTotalGeral(int total) = 0;
    virtual void avancaGeral() = 0;

    // Lets pending window messages run (the "Cancelar" button among them).
    virtual void processaEventos() {}

    // A statement has kept the database busy for a while (processaEventos
    // keeps being called, every few milliseconds, until it ends); it ended.
    virtual void instrucaoEmAndamento() {}
    virtual void instrucaoTerminada() {}

    // The run waits for rows another user holds: say so until ocultaEspera.
    virtual void mostraEspera(const QString &texto) { (void)texto; }
    virtual void ocultaEspera() {}

    // The wait window ("Aguarde"): its text (lines split by "\r"), in progress
    // mode when `maximo` > 0; one more step done; closed. Shown again with
    // another text it changes in place.
    virtual void mostraAguarde(const QString &texto, int maximo = 0) { (void)texto; (void)maximo; }
    virtual void avancaAguarde(int passos = 1) { (void)passos; }
    virtual void fechaAguarde() {}

    // Reports: the error log, the resource-link inconsistencies (cdsErro_VIN)
    // and the revenue headings at level 11 (cdsREC_ERRO).
    virtual void mostraRelatorioLog(const db::RecordSet &log) = 0;
    virtual void mostraRelatorioVinculos(const db::RecordSet &erros) = 0;
    virtual void mostraRelatorioReceitasNivel11(const db::RecordSet &receitas) = 0;
};

// The wait window for the length of a scope: closed on every way out.
class AguardeGeracao {
public:
    AguardeGeracao(VisaoGeracao &visao, const QString &texto, int maximo = 0) : m_visao(visao)
    {
        m_visao.mostraAguarde(texto, maximo);
    }
    ~AguardeGeracao() { m_visao.fechaAguarde(); }
    AguardeGeracao(const AguardeGeracao &) = delete;
    AguardeGeracao &operator=(const AguardeGeracao &) = delete;
private:
    VisaoGeracao &m_visao;
};

} // namespace vedev
