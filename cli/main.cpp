// vedev-gerar: the generation run without windows.
//
//   vedev-gerar --referencia CODE --entidade N --pasta DIR [--config FILE] [--relatorio FILE.pdf]
//               [--registro-sql FILE] [--conferir [--relatorio-conferencia FILE.pdf]]
//
// Messages go to standard error as "caption: text", and so does every row of
// the error log as it is logged ("Impeditivo<TAB>file<TAB>problem<TAB>correction");
// one line per finished file goes to standard output; the exit code tells the outcome.
#include "base/Configuracao.h"
#include "db/AberturaConexao.h"
#include "base/PastasPrograma.h"
#include "db/Conexao.h"
#include "base/Mensagem.h"
#include "db/Connection.h"
#include "db/StatementLog.h"
#include "base/Errors.h"
#include "errors/core/AppException.h"
#include "errors/core/FalhaConexao.h"
#include "cli/Relatorios.h"
#include "cli/Sinais.h"
#include "conferencia/core/Conferencia.h"
#include "errors/core/TrataErroAtualizacao.h"
#include "generator/run/Gerador.h"
#include "generator/core/Referencia.h"
#include "report/RelatorioLog.h"

#include <CLI/CLI.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

enum Saida : int {
    SaidaSucesso = 0,
    SaidaIndicativos = 1,
    SaidaImpeditivos = 2,
    SaidaInterrompida = 3,
    SaidaAmbiente = 4,
    SaidaCancelada = 130,
};

Cancelamento g_cancelamento;

bool terminal(int fd)
{
#ifdef Q_OS_UNIX
    return ::isatty(fd) == 1;
#else
    Q_UNUSED(fd);
    return false;
#endif
}

void escreveErro(const QString &texto)
{
    const QByteArray b = quebrasDeLinha(texto).toLocal8Bit() + '\n';
    std::fputs(b.constData(), stderr);
    std::fflush(stderr);
}

// The terminal as the run's view.
class VisaoTerminal : public VisaoGeracao {
public:
    explicit VisaoTerminal(QString relatorio) : m_relatorio(std::move(relatorio)), m_barra(terminal(2)) {}

    void limpaLista() override {}
    void adicionaLinha(const QString &arquivo, const QString &) override
    {
        m_arquivo = arquivo;
        m_total = 0;
        m_feitos = 0;
        desenha();
    }
    void mostraBarraLinha(int total) override
    {
        m_total = total;
        m_feitos = 0;
        desenha();
    }
    void mostraBarraLinhaOcupada() override
    {
        m_total = 0;
        m_feitos = 0;
        desenha();
    }
    void avancaBarraLinha() override
    {
        ++m_feitos;
        // Redraw at most about a hundred times per file; rows still coming
        // (no total yet): every few thousand.
        if (m_total == 0 ? m_feitos % 4096 == 0
                         : (m_total < 100 || m_feitos % (m_total / 100) == 0 || m_feitos == m_total))
            desenha();
    }
    void preencheLinha(const QString &status, FiguraStatus, int registros, const QString &,
                       const QString &tamanho) override
    {
        apaga();
        const QByteArray linha = (m_arquivo + u'\t' + status + u'\t' + QString::number(registros) + u'\t'
                                  + tamanho + u'\n').toLocal8Bit();
        std::fputs(linha.constData(), stdout);
        std::fflush(stdout);
        m_arquivo.clear();
    }
    void encerraLinha(const QString &status) override
    {
        if (m_arquivo.isEmpty())
            return;
        apaga();
        const QByteArray linha = (m_arquivo + u'\t' + status + u'\n').toLocal8Bit();
        std::fputs(linha.constData(), stdout);
        std::fflush(stdout);
        m_arquivo.clear();
    }
    void defineTotalGeral(int total) override { m_totalGeral = total; }
    void mostraEspera(const QString &texto) override
    {
        apaga();
        escreveErro(texto + u" (Ctrl-C cancela)"_s);
    }
    void avancaGeral() override { ++m_geral; }
    // The wait window's text, once per change ("Aguarde" alone says nothing new).
    void mostraAguarde(const QString &texto, int) override
    {
        if (texto == m_aguarde)
            return;
        m_aguarde = texto;
        apaga();
        escreveErro(QString(texto).remove(u"Aguarde\r"_s));
        desenha();
    }
    void fechaAguarde() override { m_aguarde.clear(); }

    void mostraRelatorioLog(const db::RecordSet &log) override { gravaRelatorio(log); }
    void mostraRelatorioVinculos(const db::RecordSet &erros) override
    {
        apaga();
        db::RecordSet rs = erros;
        for (rs.first(); !rs.eof(); rs.next()) {
            escreveErro(u"EMPENHO: "_s + rs.text(u"NEMPG") + u"  FICHA: "_s + rs.text(u"FICHA")
                        + u"  VALOR: "_s + rs.text(u"VALOR") + u"  VINCULO DO EMPENHO: "_s + rs.text(u"GRUPO_EMP")
                        + u' ' + rs.text(u"CODIGO_EMP") + u" ("_s + rs.text(u"VIN_TCE_EMPENHO")
                        + u")  VINCULO DA FICHA: "_s + rs.text(u"GRUPO_FICHA") + u' ' + rs.text(u"CODIGO_FICHA")
                        + u" ("_s + rs.text(u"VINCULO_FICHA") + u')');
        }
    }
    void mostraRelatorioReceitasNivel11(const db::RecordSet &receitas) override
    {
        apaga();
        db::RecordSet rs = receitas;
        for (rs.first(); !rs.eof(); rs.next())
            escreveErro(u"RECEITA: "_s + rs.text(u"CODRE") + u"  "_s + rs.text(u"NOMRE") + u"  NIVEL: "_s
                        + rs.text(u"NIVEL"));
    }

    // The error-log report as PDF, when asked for; once per run.
    void gravaRelatorio(const db::RecordSet &log)
    {
        if (m_relatorio.isEmpty() || m_relatorioGravado)
            return;
        // Nothing logged since the start: an empty log of the usual fields.
        const DadosRelatorio dados = log.fieldCount() > 0
            ? DadosRelatorio::de(log)
            : DadosRelatorio(QStringList{u"ARQUIVO"_s, u"TIPOERRO"_s, u"PROBLEMA"_s, u"CORRECAO"_s});
        relatorioLog(dados).gravaPdf(m_relatorio);
        m_relatorioGravado = true;
    }
    bool relatorioGravado() const { return m_relatorioGravado; }
    void apaga()
    {
        if (m_barra && m_desenhada) {
            std::fputs("\r\033[K", stderr);
            m_desenhada = false;
        }
    }

private:
    void desenha()
    {
        if (!m_barra)
            return;
        const int largura = 30;
        const int cheio = m_total > 0 ? int(qint64(largura) * m_feitos / m_total) : 0;
        const int pct = m_total > 0 ? int(qint64(100) * m_feitos / m_total) : 0;
        const QString texto = m_total > 0
            ? u"\r\033[K[%1/%2] %3 [%4%5] %6%"_s.arg(m_geral + 1).arg(m_totalGeral).arg(m_arquivo,
                  QString(cheio, u'#'), QString(largura - cheio, u'-')).arg(pct)
            : u"\r\033[K[%1/%2] %3 %4 registros"_s.arg(m_geral + 1).arg(m_totalGeral).arg(m_arquivo).arg(m_feitos);
        std::fputs(texto.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        m_desenhada = true;
    }

    QString m_relatorio;
    bool m_barra;
    bool m_desenhada = false;
    bool m_relatorioGravado = false;
    QString m_arquivo;
    QString m_aguarde;
    int m_total = 0, m_feitos = 0, m_totalGeral = 0, m_geral = 0;
};

// "Impeditivo<TAB>file<TAB>problem<TAB>correction"; line breaks inside a text become blanks.
QString linhaDoLog(const LinhaLog &l)
{
    auto umaLinha = [](QString t) {
        t.replace(u"\r\n"_s, u" "_s);
        t.replace(u'\r', u' ');
        t.replace(u'\n', u' ');
        return t;
    };
    return umaLinha(l.tipo) + u'\t' + umaLinha(l.arquivo) + u'\t' + umaLinha(l.problema) + u'\t' + umaLinha(l.correcao);
}

// The Portuguese text of an environment failure, as the window's handler would show it.
void mostraFalha(std::exception_ptr e)
{
    const ErroCapturado erro = classificaErro(e);
    const QList<RespostaErro> respostas = respostasAppException(erro, false);
    if (respostas.isEmpty()) {
        mostraMensagem(u"O seguinte erro ocorreu...\rErro:"_s + erro.mensagem, u"Erro"_s, Icone::Erro);
        return;
    }
    for (const RespostaErro &r : respostas)
        mostraMensagem(r.mensagem);
}

int codigoSaida(Gerador::Resultado r)
{
    switch (r) {
    case Gerador::Resultado::Sucesso: return SaidaSucesso;
    case Gerador::Resultado::ErrosIndicativos: return SaidaIndicativos;
    case Gerador::Resultado::ErrosImpeditivos: return SaidaImpeditivos;
    case Gerador::Resultado::InterrompidoValidacao:
    case Gerador::Resultado::InterrompidoVerificacao: return SaidaInterrompida;
    case Gerador::Resultado::Cancelado: return SaidaCancelada;
    case Gerador::Resultado::DiarioNaoTravado: // the remittance is not complete until its journal is locked
    case Gerador::Resultado::Falha:
    case Gerador::Resultado::Nenhum: break;
    }
    return SaidaAmbiente;
}

} // namespace

// Seconds the engine's own attach timeout outlasts --limite-conexao.
constexpr int kFolgaConexao = 5;

int main(int argc, char **argv)
{
    // Before anything else, and before the engine starts a thread: from here
    // on Ctrl-C and SIGTERM cancel the run, whenever they come.
    // Never destroyed: its thread may still take a signal while the program exits.
    Sinais &sinais = *new Sinais(g_cancelamento);

    CLI::App cli{"Gera os arquivos de remessa do VED-EV sem janelas.", "vedev-gerar"};
    std::string referencia, pasta, config, relatorio, registroSql;
    long long entidade = -1;
    cli.add_option("--referencia", referencia, "Referência: 00 (orçamento), 01 a 06 (bimestres), 07 ou 08 (remessas)")->required();
    cli.add_option("--entidade", entidade, "Número da entidade (EMPRESA de TABEMPRESA)")->required();
    cli.add_option("--pasta", pasta, "Pasta onde a subpasta da remessa será criada")->required();
    cli.add_option("--config", config, "O TOLM.INI a usar (sem ele, o da pasta do programa)");
    cli.add_option("--relatorio", relatorio, "Grava o relatório do Log de Erros em PDF neste arquivo");
    int limiteEspera = 60;
    cli.add_option("--limite-espera", limiteEspera,
                   "Segundos que a geração espera por registros em uso por outro usuário (padrão 60)")
        ->check(CLI::Range(1, 86400));
    int limiteConexao = AberturaConexao::kLimitePadrao;
    cli.add_option("--limite-conexao", limiteConexao,
                   "Segundos que a abertura da base de dados pode levar antes de o programa desistir (padrão 20)")
        ->check(CLI::Range(1, 3600));
    bool conferir = false;
    std::string relatorioConferencia;
    cli.add_flag("--conferir", conferir,
                 "Confere a pasta gerada (como vedev-conferir) e soma os achados à saída e ao código de saída");
    cli.add_option("--relatorio-conferencia", relatorioConferencia,
                   "Com --conferir, grava o relatório da conferência em PDF neste arquivo");
    cli.add_option("--registro-sql", registroSql, "Grava neste arquivo cada instrução SQL enviada, com parâmetros, tempos e linhas");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return cli.exit(e);
    } catch (const CLI::ParseError &e) {
        cli.exit(e);
        return SaidaInterrompida;
    }

    auto app = criaAplicacao(argc, argv, !relatorio.empty() || !relatorioConferencia.empty());

    MensageiroTerminal mensageiro;
    MensageiroEscopo escopo(&mensageiro);

    if (entidade < 0 || entidade > 99999) {
        mostraMensagem(u"Entidade inválida: informe o número da entidade, de 0 a 99999."_s, u"Atenção"_s, Icone::Aviso);
        return SaidaInterrompida;
    }

    Ambiente ambiente = Ambiente::doSistema();
    if (!config.empty()) {
        ambiente.arquivoIni = QDir::current().absoluteFilePath(QString::fromLocal8Bit(config.c_str()));
        if (!QFileInfo(ambiente.arquivoIni).isFile()) {
            mostraMensagem(u"Arquivo de configuração não encontrado: "_s + ambiente.arquivoIni, u"Erro"_s, Icone::Erro);
            return SaidaAmbiente;
        }
    }
    defineAmbientePadrao(ambiente);

    QString saida = QDir::current().absoluteFilePath(QString::fromLocal8Bit(pasta.c_str()));
    if (!saida.endsWith(u'/') && !saida.endsWith(QDir::separator()))
        saida += QDir::separator();

    db::Connection conexao;
    QString banco;
    try {
        bool finalizar = false;
        db::ConnectionParams params = ConexaoBeforeConnect(ambiente, &finalizar);
        if (finalizar)
            return SaidaAmbiente; // the reason was already shown
        // The engine gives up on a silent server only after the limit has
        // run out here, so the limit is the one that ends the wait, with its message.
        params.connectTimeout = limiteConexao + kFolgaConexao;
        banco = params.database;
        auto abertura = std::make_unique<AberturaConexao>(conexao, params);
        while (!abertura->espera(100)) {
            if (sinais.recebido() || abertura->decorrido().count() >= limiteConexao) {
                if (!sinais.recebido())
                    mostraMensagem(textoConexaoSemResposta(banco, limiteConexao), u"Erro"_s, Icone::Erro);
                // The blocked attach cannot be stopped, and nothing of the run has started.
                std::fflush(stdout);
                std::fflush(stderr);
                std::_Exit(sinais.recebido() ? SaidaCancelada : SaidaAmbiente);
            }
        }
        abertura->resultado();
    } catch (const Error &e) {
        if (sinais.recebido())
            return SaidaCancelada;
        mostraMensagem(u"Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!"_s, u"Erro"_s, Icone::Erro);
        // Before the attach (TOLM.INI) the message is already ours.
        escreveErro(banco.isEmpty() ? e.message() : textoFalhaConexao(e, banco));
        return SaidaAmbiente;
    }
    if (!registroSql.empty()) {
        try {
            conexao.setStatementObserver(db::statementLogObserver(
                QDir::current().absoluteFilePath(QString::fromLocal8Bit(registroSql.c_str()))));
        } catch (const Error &e) {
            mostraMensagem(e.message(), u"Erro"_s, Icone::Erro);
            return SaidaAmbiente;
        }
    }

    AmbienteErros ambErros;
    ambErros.parametrosConexao = [ambiente] { return ConexaoBeforeConnect(ambiente); };
    ambErros.encerraPrograma = [] {}; // the program ends when the run does
    ambErros.depuradorAnexado = [] { return false; };
    AmbienteErrosEscopo escopoErros(ambErros);

    VisaoTerminal visao(QString::fromLocal8Bit(relatorio.c_str()));
    ContextoGeracao ctx;
    ctx.trataErroAtualizacao = [](const QString &m) { TrataErroAtualizacao(m); };
    ctx.limiteEspera = limiteEspera;
    ctx.conexao = &conexao;
    ctx.visao = &visao;
    ctx.cancelamento = &g_cancelamento;
    ctx.limpaCancelamento = false; // one run: a Ctrl-C that came before it still counts
    ctx.ambiente = ambiente;
    // LOG_TCEAL.XML beside the program, or in the user's data folder when installed.
    ctx.pastaPrograma = pastasDoPrograma().log;
    QDir().mkpath(ctx.pastaPrograma);
    Gerador gerador(ctx);
    // Every problem on standard error as it is logged, one line each.
    gerador.log().defineOuvinte([&visao](const LinhaLog &l) {
        visao.apaga();
        escreveErro(linhaDoLog(l));
    });

    sinais.defineConexao(&conexao);
    struct SemConexao {
        Sinais &s;
        ~SemConexao() { s.defineConexao(nullptr); }
    } semConexao{sinais};
    if (sinais.recebido()) {
        mostraMensagem(u"Geração cancelada"_s, u"Atenção"_s, Icone::Aviso);
        return SaidaCancelada; // while connecting: nothing was done
    }
    try {
        Gerador::Pedido pedido;
        // A code other than "00".."08" is no reference at all.
        pedido.referencia = Referencia::doCodigo(QString::fromLocal8Bit(referencia.c_str()));
        pedido.pasta = saida;
        pedido.entidade = entidade;
        const QList<Gerador::ItemEntidade> entidades = Gerador::listaEntidades(conexao);
        for (qsizetype i = 0; i < entidades.size(); ++i) {
            if (entidades[i].empresa == entidade) {
                pedido.posicaoEntidade = int(i);
                break;
            }
        }
        // The window offers only entities that exist; a typed number may not.
        if (pedido.referencia && pedido.posicaoEntidade < 0) {
            mostraMensagem(u"Entidade "_s + QString::number(entidade) + u" não encontrada."_s, u"Atenção"_s,
                           Icone::Aviso);
            return SaidaInterrompida;
        }
        const Gerador::Resultado r = gerador.executa(pedido);
        visao.apaga();
        if ((r == Gerador::Resultado::Sucesso || r == Gerador::Resultado::ErrosIndicativos
             || r == Gerador::Resultado::ErrosImpeditivos || r == Gerador::Resultado::DiarioNaoTravado))
            visao.gravaRelatorio(gerador.log().registros()); // also without errors: an empty report
        // A file that could not be written is a fault of the machine (permission,
        // disk, path), not of the data: the remittance is incomplete whatever the log says.
        const QStringList naoGravados = gerador.log().naoGravados();
        if (!naoGravados.isEmpty() && r != Gerador::Resultado::Cancelado) {
            mostraMensagem(QString::number(naoGravados.size()) + u" arquivo(s) não foram gravados: "_s
                               + naoGravados.join(u", "_s) + u". A remessa está incompleta."_s,
                           u"Erro"_s, Icone::Erro);
            return SaidaAmbiente;
        }
        int codigo = codigoSaida(r);
        if (conferir && codigo <= SaidaImpeditivos) {
            // The folder the run has just written, checked as it would be sent.
            const conferencia::Resultado achados =
                conferencia::conferePasta(gerador.parametros().pasta, gerador.parametros().referencia);
            escreveConferencia(achados, stdout);
            if (!relatorioConferencia.empty())
                gravaRelatorioConferencia(achados, QString::fromLocal8Bit(relatorioConferencia.c_str()));
            codigo = std::max(codigo, std::min(achados.codigoSaida(), int(SaidaImpeditivos)));
        }
        return codigo;
    } catch (...) {
        visao.apaga();
        if (sinais.recebido()) {
            mostraMensagem(u"Geração cancelada"_s, u"Atenção"_s, Icone::Aviso);
            return SaidaCancelada;
        }
        mostraFalha(std::current_exception());
        return SaidaAmbiente;
    }
}
