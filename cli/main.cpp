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
#include "cli/SaidaGerar.h"
#include "cli/Sinais.h"
#include "cli/VisaoTerminal.h"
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
#include <optional>
#include <string>


using namespace Qt::StringLiterals;
using namespace vedev;

namespace {

Cancelamento g_cancelamento;

// Seconds the engine's own attach timeout outlasts --limite-conexao.
constexpr int kFolgaConexao = 5;

struct Opcoes {
    std::string referencia, pasta, config, relatorio, registroSql, relatorioConferencia;
    long long entidade = -1;
    int limiteEspera = 60;
    int limiteConexao = AberturaConexao::kLimitePadrao;
    bool conferir = false;
};

// The command line read into `o`; an exit code when the program ends here
// (help asked for, or arguments refused).
std::optional<int> leOpcoes(int argc, char **argv, Opcoes &o)
{
    CLI::App cli{"Gera os arquivos de remessa do VED-EV sem janelas.", "vedev-gerar"};
    cli.add_option("--referencia", o.referencia, "Referência: 00 (orçamento), 01 a 06 (bimestres), 07 ou 08 (remessas)")->required();
    cli.add_option("--entidade", o.entidade, "Número da entidade (EMPRESA de TABEMPRESA)")->required();
    cli.add_option("--pasta", o.pasta, "Pasta onde a subpasta da remessa será criada")->required();
    cli.add_option("--config", o.config, "O TOLM.INI a usar (sem ele, o da pasta do programa)");
    cli.add_option("--relatorio", o.relatorio, "Grava o relatório do Log de Erros em PDF neste arquivo");
    cli.add_option("--limite-espera", o.limiteEspera,
                   "Segundos que a geração espera por registros em uso por outro usuário (padrão 60)")
        ->check(CLI::Range(1, 86400));
    cli.add_option("--limite-conexao", o.limiteConexao,
                   "Segundos que a abertura da base de dados pode levar antes de o programa desistir (padrão 20)")
        ->check(CLI::Range(1, 3600));
    cli.add_flag("--conferir", o.conferir,
                 "Confere a pasta gerada (como vedev-conferir) e soma os achados à saída e ao código de saída");
    cli.add_option("--relatorio-conferencia", o.relatorioConferencia,
                   "Com --conferir, grava o relatório da conferência em PDF neste arquivo");
    cli.add_option("--registro-sql", o.registroSql, "Grava neste arquivo cada instrução SQL enviada, com parâmetros, tempos e linhas");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return cli.exit(e);
    } catch (const CLI::ParseError &e) {
        cli.exit(e);
        return SaidaInterrompida;
    }
    return std::nullopt;
}

// The attach, given up after the limit or at a signal; an exit code when
// there is no connection.
std::optional<int> conecta(db::Connection &conexao, const Ambiente &ambiente, const Opcoes &o, Sinais &sinais)
{
    QString banco;
    try {
        bool finalizar = false;
        db::ConnectionParams params = ConexaoBeforeConnect(ambiente, &finalizar);
        if (finalizar)
            return SaidaAmbiente; // the reason was already shown
        // The engine gives up on a silent server only after the limit has
        // run out here, so the limit is the one that ends the wait, with its message.
        params.connectTimeout = o.limiteConexao + kFolgaConexao;
        banco = params.database;
        auto abertura = std::make_unique<AberturaConexao>(conexao, params);
        while (!abertura->espera(100)) {
            if (sinais.recebido() || abertura->decorrido().count() >= o.limiteConexao) {
                if (!sinais.recebido())
                    mostraMensagem(textoConexaoSemResposta(banco, o.limiteConexao), u"Erro"_s, Icone::Erro);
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
    if (!o.registroSql.empty()) {
        try {
            conexao.setStatementObserver(db::statementLogObserver(
                QDir::current().absoluteFilePath(QString::fromLocal8Bit(o.registroSql.c_str()))));
        } catch (const Error &e) {
            mostraMensagem(e.message(), u"Erro"_s, Icone::Erro);
            return SaidaAmbiente;
        }
    }
    return std::nullopt;
}

// After the run: the error-log report, the files not written, the
// pre-flight of the folder when asked for. The exit code.
int concluiGeracao(Gerador &gerador, Gerador::Resultado r, VisaoTerminal &visao, const Opcoes &o)
{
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
    if (o.conferir && codigo <= SaidaImpeditivos) {
        // The folder the run has just written, checked as it would be sent.
        const conferencia::Resultado achados =
            conferencia::conferePasta(gerador.parametros().pasta, gerador.parametros().referencia);
        escreveConferencia(achados, stdout);
        if (!o.relatorioConferencia.empty())
            gravaRelatorioConferencia(achados, QString::fromLocal8Bit(o.relatorioConferencia.c_str()));
        codigo = std::max(codigo, std::min(achados.codigoSaida(), int(SaidaImpeditivos)));
    }
    return codigo;
}

// The run on the open connection, and what follows it; the exit code.
int gera(db::Connection &conexao, const Ambiente &ambiente, const Opcoes &o, Sinais &sinais)
{
    QString saida = QDir::current().absoluteFilePath(QString::fromLocal8Bit(o.pasta.c_str()));
    if (!saida.endsWith(u'/') && !saida.endsWith(QDir::separator()))
        saida += QDir::separator();

    AmbienteErros ambErros;
    ambErros.parametrosConexao = [ambiente] { return ConexaoBeforeConnect(ambiente); };
    ambErros.encerraPrograma = [] {}; // the program ends when the run does
    ambErros.depuradorAnexado = [] { return false; };
    AmbienteErrosEscopo escopoErros(ambErros);

    VisaoTerminal visao(QString::fromLocal8Bit(o.relatorio.c_str()));
    ContextoGeracao ctx;
    ctx.trataErroAtualizacao = [](const QString &m) { TrataErroAtualizacao(m); };
    ctx.limiteEspera = o.limiteEspera;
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
        pedido.referencia = Referencia::doCodigo(QString::fromLocal8Bit(o.referencia.c_str()));
        pedido.pasta = saida;
        pedido.entidade = o.entidade;
        const QList<Gerador::ItemEntidade> entidades = Gerador::listaEntidades(conexao);
        for (qsizetype i = 0; i < entidades.size(); ++i) {
            if (entidades[i].empresa == o.entidade) {
                pedido.posicaoEntidade = int(i);
                break;
            }
        }
        // The window offers only entities that exist; a typed number may not.
        if (pedido.referencia && pedido.posicaoEntidade < 0) {
            mostraMensagem(u"Entidade "_s + QString::number(o.entidade) + u" não encontrada."_s, u"Atenção"_s,
                           Icone::Aviso);
            return SaidaInterrompida;
        }
        const Gerador::Resultado r = gerador.executa(pedido);
        return concluiGeracao(gerador, r, visao, o);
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

} // namespace

int main(int argc, char **argv)
{
    // Before anything else, and before the engine starts a thread: from here
    // on Ctrl-C and SIGTERM cancel the run, whenever they come.
    // Never destroyed: its thread may still take a signal while the program exits.
    Sinais &sinais = *new Sinais(g_cancelamento);

    Opcoes o;
    if (const std::optional<int> fim = leOpcoes(argc, argv, o))
        return *fim;
    auto app = criaAplicacao(argc, argv, !o.relatorio.empty() || !o.relatorioConferencia.empty());

    MensageiroTerminal mensageiro;
    MensageiroEscopo escopo(&mensageiro);

    if (o.entidade < 0 || o.entidade > 99999) {
        mostraMensagem(u"Entidade inválida: informe o número da entidade, de 0 a 99999."_s, u"Atenção"_s, Icone::Aviso);
        return SaidaInterrompida;
    }

    Ambiente ambiente = Ambiente::doSistema();
    if (!o.config.empty()) {
        ambiente.arquivoIni = QDir::current().absoluteFilePath(QString::fromLocal8Bit(o.config.c_str()));
        if (!QFileInfo(ambiente.arquivoIni).isFile()) {
            mostraMensagem(u"Arquivo de configuração não encontrado: "_s + ambiente.arquivoIni, u"Erro"_s, Icone::Erro);
            return SaidaAmbiente;
        }
    }
    defineAmbientePadrao(ambiente);

    db::Connection conexao;
    if (const std::optional<int> fim = conecta(conexao, ambiente, o, sinais))
        return *fim;
    return gera(conexao, ambiente, o, sinais);
}
