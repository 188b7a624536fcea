#pragma once
// The generation run without widgets: run fields, the query routine, the
// life of each output file, the error log, the pre-generation checks and the
// journal adjustments. The generator window and vedev-gerar drive the same
// object; only the view (VisaoGeracao) differs.
#include "base/Configuracao.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "base/Cancelamento.h"
#include "generator/core/VisaoGeracao.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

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
    // the default Portuguese message.
    std::function<void(const QString &mensagem)> trataErroAtualizacao;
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
    };

    // What the person chose.
    struct Pedido {
        QString referencia;      // reference text ("03 - BIMESTRE") or its code ("03")
        QString entidade;        // entity text ("00002 - CAMARA MUNICIPAL"): first five characters
        QString pasta;           // folder field
        int posicaoEntidade = -1;// position in the entity list (TCETOPARAM.INI "UNIDADE"); -1: not written
    };

    explicit Gerador(const ContextoGeracao &contexto);
    ~Gerador();
    Gerador(const Gerador &) = delete;
    Gerador &operator=(const Gerador &) = delete;

    // One run. A failure inside the generation block runs the closing step and
    // is then raised again (resultado() is then Falha); TRAVA_DIARIO is skipped.
    Resultado executa(const Pedido &pedido);
    Resultado resultado() const { return m_resultado; }

    // Entity list of the window: "SELECT * FROM TABEMPRESA ORDER BY  NOME ASC".
    struct ItemEntidade { qint64 empresa; QString nome; QString texto; };
    static QList<ItemEntidade> listaEntidades(db::Connection &conexao);

    // --- run fields (read by the file generators)
    QString Caminho, Pasta, Tipo_Arq, Arquivo, Entidade, Bim, Ano, Mes1, Mes2, dtini, dtfim;
    bool Erro = false;
    bool ErroGeral = false;
    QString ErroTipo;
    QString ErroTipoGeral;
    // --- run-wide values
    bool FiltraEntidade = true;
    QString OrgaoPadrao;
    QString UnidadePadrao;

    // --- services for the generators
    db::Connection &conexao() { return *m_ctx.conexao; }
    VisaoGeracao &visao() { return *m_ctx.visao; }
    Cancelamento &cancelamento() { return *m_ctx.cancelamento; }
    bool cancelado() const { return m_ctx.cancelamento->ativo(); }
    const Ambiente &ambiente() const { return m_ctx.ambiente; }
    db::RecordSet &CdsGeral() { return m_cdsGeral; }
    db::RecordSet &CdsLog() { return *m_cdsLog; }
    db::RecordSet &CdsXml() { return m_cdsXml; }
    // The remittance record set of a file, kept between runs (TACP).
    db::RecordSet &conjunto(const QString &nome);

    // Query routine: whole result in CdsGeral, filtered in memory by EMPRESA
    // when `filtro` and the entity is not 0; shows the row's bar sized to it.
    void SQL(const QString &sql, bool filtro);
    void CRIAR_ARQ(const QString &tipo, const QString &arquivo);
    void Fecha_arq(const QString &tipo, const QString &arquivo, db::RecordSet &conjunto, int registros);
    void LOG(const QString &tipo, const QString &problema, const QString &correcao);
    // Deletes LOG_TCEAL.XML beside the program and stores CdsLog there when open.
    void salvaLog();
    QString arquivoLog() const;
    QString pastaDepuracao() const;

    // --- pre-generation checks, in the order the run makes them; each
    // gives false when it blocks (its message already shown).
    bool verificacoes();
    bool C1_PlanoDeContas();
    void C2_LarguraNiveis();
    bool C3_OrgaoUnidadePadrao();
    bool C4_TabelaReceitas();
    void C5_DiarioAtualizado();
    bool C6_Vinculos();
    bool C7_BalancetesMensais();
    bool C8_Finalizacao();
    bool C9_FinalizacaoPorEntidade();
    bool C10_ReceitasNivel11();
    bool ConfereReceitas(const QString &primeiroDia, const QString &ultimoDia);
    bool ConfereDespesas(const QString &primeiroDia, const QString &ultimoDia);
    const db::RecordSet &cdsErroVin() const { return m_cdsErroVin; }
    const db::RecordSet &cdsRecErro() const { return m_cdsRecErro; }

    // --- database adjustments around the generation
    void ACERTA_ERRO();
    void TRAVA_DIARIO(const QDate &data);

    // Sets the period fields from Bim and Ano; false for an unknown code.
    bool definePeriodo();

    // "1,500 Kb": kilobytes with three decimals and a decimal comma.
    static QString textoTamanho(double kb);
    // "#,##0.00" with Brazilian separators: "1.234,56".
    static QString formataValor(const db::Decimal &d);

private:
    bool valida(const Pedido &pedido);
    void geraBloco(int bloco);
    void fechamento();
    db::Value valorUnico(const QString &sql, const QString &campo);
    db::Decimal totalArredondado(const QString &sql);
    bool confere(const QString &sqlA, const QString &sqlB, const QString &cabecalho,
                 const QString &rodape, const QString &texto);
    bool lockAtual(db::Value &valor);
    void gravaTrava(const db::Value &valor);
    void erroAtualizacao(const QString &mensagem);

    ContextoGeracao m_ctx;
    db::RecordSet m_cdsGeral;
    db::RecordSet m_cdsXml;
    db::RecordSet m_cdsErroVin;
    db::RecordSet m_cdsRecErro;
    std::unique_ptr<db::RecordSet> m_cdsLogProprio;
    db::RecordSet *m_cdsLog = nullptr;
    QHash<QString, std::shared_ptr<db::RecordSet>> m_conjuntos;
    Resultado m_resultado = Resultado::Nenhum;
};

} // namespace vedev
