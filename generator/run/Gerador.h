#pragma once
// The run driver: validates the choices, derives the period, runs the
// pre-generation checks and the account-code correction, calls the file
// generators of the reference in their order, closes with the error log and
// the summary, and locks the journal up to the period's end. The generator
// window and vedev-gerar drive the same object; only the view differs.
#include "base/Cancelamento.h"
#include "base/Configuracao.h"
#include "db/Connection.h"
#include "generator/core/EstadoGeracao.h"
#include "generator/core/Execucao.h"
#include "generator/core/LogErros.h"
#include "generator/core/ParametrosGeracao.h"
#include "generator/core/Referencia.h"
#include "generator/run/TabelaGeradores.h"
#include "generator/run/Verificacoes.h"
#include "generator/core/VisaoGeracao.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;

namespace vedev {

struct ContextoGeracao {
    db::Connection *conexao = nullptr; // open
    VisaoGeracao *visao = nullptr;
    Cancelamento *cancelamento = nullptr;
    Ambiente ambiente;                 // configuration file and named paths
    QString pastaPrograma;             // LOG_TCEAL.XML is saved here
    bool depuracao = false;            // "design" mode: debug copies of every record set
    QString pastaDepuracao;            // empty: C:\Temp\TO\ on Windows, <temp>/TO/ elsewhere
    // The program-wide error log (TDM's CdsLog); null: the run keeps its own.
    db::RecordSet *cdsLog = nullptr;
    // Refused write of the entity record (the update-error handler); null:
    // the engine's message in a plain error box.
    std::function<void(const QString &mensagem)> trataErroAtualizacao;
    // Seconds the run waits for rows another user holds before it gives up.
    int limiteEspera = 60;
    // The window clears the flag at each run (a cancel that unblocked the
    // choices must not stop the next one); a one-run program keeps a Ctrl-C
    // that came while it connected.
    bool limpaCancelamento = true;
    // XML files already in the run's subfolder: asked about and removed at
    // the start (the window), or only reported at the end (no one to ask).
    bool perguntaArquivosAnteriores = false;
};

class Gerador {
public:
    enum class Resultado {
        Nenhum,                 // no run yet
        Sucesso,                // "Arquivos gerados com sucesso!"
        ErrosIndicativos,
        ErrosImpeditivos,
        InterrompidoValidacao,  // reference, entity or folder refused
        InterrompidoVerificacao,// a blocking pre-generation check
        Cancelado,
        Falha,                  // an error of the environment ended the run
        DiarioNaoTravado,       // files written, but the journal lock at the end could not be moved
    };

    // What the person chose, already read from the window or the command line.
    struct Pedido {
        std::optional<Referencia> referencia; // none: nothing chosen
        qint64 entidade = 0;                  // EMPRESA
        QString pasta;                        // folder field
        int posicaoEntidade = -1;             // position in the entity list (TCETOPARAM.INI "UNIDADE"); -1: not written
    };

    explicit Gerador(const ContextoGeracao &contexto);
    Gerador(const Gerador &) = delete;
    Gerador &operator=(const Gerador &) = delete;

    // One run. A failure inside the generation block runs the closing step and
    // is then raised again (resultado() is then Falha); TRAVA_DIARIO is skipped.
    Resultado executa(const Pedido &pedido);
    Resultado resultado() const { return m_resultado; }

    // Entity list of the window.
    struct ItemEntidade { qint64 empresa; QString nome; QString texto; };
    static QList<ItemEntidade> listaEntidades(db::Connection &conexao);

    // The parameters of the last run, as far as it got.
    const ParametrosGeracao &parametros() const { return m_parametros; }
    LogErros &log() { return m_log; }
    const LogErros &log() const { return m_log; }
    const Verificacoes &verificacoes() const { return m_verificacoes; }
    EstadoGeracao &estado() { return m_estado; }
    // The remittance record set of a file, kept between runs.
    db::RecordSet &conjunto(const QString &nome) { return m_conjuntos.conjunto(nome); }

    // LOG_TCEAL.XML beside the program.
    QString arquivoLog() const;
    QString pastaDepuracao() const;

private:
    bool valida(const Pedido &pedido);
    // The run's hold on its output subfolder; null (after the message) when another run has it.
    std::unique_ptr<QLockFile> reservaPasta(const QString &pasta);
    void geraBloco(Execucao &execucao, Bloco bloco);
    void trataArquivosAnteriores(const QString &pasta);
    void relataArquivosAnteriores();
    // `naoTravado`: the journal lock at the end was not moved, and why.
    void fechamento(const std::optional<QString> &naoTravado = std::nullopt);
    void salvaLog();
    VisaoGeracao &visao() { return *m_ctx.visao; }
    bool cancelado() const { return m_ctx.cancelamento->ativo(); }

    ContextoGeracao m_ctx;
    LogErros m_log;
    EstadoGeracao m_estado;
    ConjuntosRemessa m_conjuntos;
    Verificacoes m_verificacoes;
    ParametrosGeracao m_parametros;
    Resultado m_resultado = Resultado::Nenhum;
    QStringList m_anteriores;  // XML files of an earlier run left in the subfolder at the start
    QSet<QString> m_iniciados; // files this run started (and so removed or rewrote)
};

} // namespace vedev
