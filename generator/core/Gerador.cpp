/*
 * Drives one generation run. valida rebuilds the parameters from the request and refuses a missing
 * reference, a missing folder or a missing prerequisite list. executa then runs the pre-generation
 * checks, adjusts the database through TravaDiario, creates the reference's subfolder and
 * generates the first and second blocks inside one Execucao. fechamento re-enables the choices and
 * turns the cancel flag, a failure and the error log into the run's result and message.
 * TRAVA_DIARIO follows only when nothing was thrown.
 */
#include "generator/core/Gerador.h"

#include "base/Errors.h"
#include "base/Mensagem.h"
#include "generator/core/InstrucoesExecucao.h"
#include "generator/core/Periodo.h"
#include "generator/core/TabelaGeradores.h"
#include "generator/core/TravaDiario.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev {

Gerador::Gerador(const ContextoGeracao &contexto)
    : m_ctx(contexto), m_log(contexto.cdsLog), m_verificacoes(*contexto.conexao, *contexto.visao)
{
    Q_ASSERT(m_ctx.conexao && m_ctx.visao && m_ctx.cancelamento);
}

// Each item's text pads the code to five digits: entity 2 named CAMARA gives "00002 - CAMARA".
QList<Gerador::ItemEntidade> Gerador::listaEntidades(db::Connection &conexao)
{
    QList<ItemEntidade> r;
    db::RecordSet rs = conexao.query(instrucoes::listaEntidades());
    for (rs.first(); !rs.eof(); rs.next()) {
        ItemEntidade item;
        item.empresa = rs.value(u"EMPRESA").toInt();
        item.nome = rs.text(u"NOME");
        item.texto = QString::number(item.empresa).rightJustified(5, u'0') + u" - "_s + item.nome;
        r.append(item);
    }
    return r;
}

QString Gerador::pastaDepuracao() const
{
    if (!m_ctx.pastaDepuracao.isEmpty())
        return m_ctx.pastaDepuracao;
#ifdef Q_OS_WIN
    return u"C:\\Temp\\TO\\"_s;
#else
    return QDir::tempPath() + u"/TO/"_s;
#endif
}

// A separator is added only when the folder is non-empty and lacks one; an empty folder gives just
// the file name.
QString Gerador::arquivoLog() const
{
    QString pasta = m_ctx.pastaPrograma;
    if (!pasta.isEmpty() && !pasta.endsWith(u'/') && !pasta.endsWith(u'\\'))
        pasta += separadorPasta();
    return pasta + u"LOG_TCEAL.XML"_s;
}

// ---------------------------------------------------------------- the run

bool Gerador::valida(const Pedido &pedido)
{
    const QString semReferencia = u"Selecione o Bimestre de Referência!"_s;
    if (!pedido.referencia) {
        mostraMensagem(semReferencia, u"Atenção"_s, Icone::Aviso);
        visao().focaReferencia();
        return false;
    }

    ParametrosGeracao &p = m_parametros;
    // The parameters are rebuilt from scratch, so no value of the previous request survives into
    // this one.
    p = ParametrosGeracao();
    p.ambiente = m_ctx.ambiente;
    db::RecordSet ano = m_ctx.conexao->query(instrucoes::exercicio());
    ano.first();
    // With no CADCLI row the year is 0, and the period below is derived from that 0.
    p.ano = ano.eof() ? 0 : int(ano.value(u"MEXER").toInt());
    p.referencia = *pedido.referencia;
    p.entidade = pedido.entidade;
    p.periodo = periodoDaReferencia(p.referencia, p.ano);
    visao().defineTotalGeral(p.periodo.totalGeral);

    p.pasta = pedido.pasta;
    // A folder made only of blanks counts as empty.
    if (p.pasta.trimmed().isEmpty()) {
        mostraMensagem(u"Local onde o Arquivo será gerado deve ser informado!"_s, u"Atenção"_s, Icone::Aviso);
        visao().focaPasta();
        return false;
    }
    // A path that exists but is a file, not a folder, is refused as well.
    if (!QFileInfo(p.pasta).isDir()) {
        mostraMensagem(u"Local onde o Arquivo será gerado Inexistente!"_s, u"Atenção"_s, Icone::Aviso);
        visao().escolhePasta();
        return false;
    }

    // A file that needs a list no built generator prepares would be written wrong.
    const QString faltante = dependenciaFaltante(p.referencia);
    if (!faltante.isEmpty()) {
        mostraMensagem(faltante, u"Geração Interrompida!!!"_s, Icone::Erro);
        return false;
    }

    // gravaPCETO runs only when the request carries an entity position, and only after every check
    // passed.
    if (pedido.posicaoEntidade >= 0)
        gravaPCETO(CaminhoPadrao(u"D"_s, m_ctx.ambiente), pedido.pasta, pedido.posicaoEntidade);
    return true;
}

Gerador::Resultado Gerador::executa(const Pedido &pedido)
{
    // The result is reset before anything else, so a validation refusal never reports the previous
    // run's result.
    m_resultado = Resultado::Nenhum;
    try {
        if (!valida(pedido)) {
            m_resultado = Resultado::InterrompidoValidacao;
            return m_resultado;
        }

        m_log.iniciaExecucao();
        m_ctx.cancelamento->limpa();
        visao().habilitaEscolhas(false);
        visao().limpaLista();

        if (!m_verificacoes.executa(m_parametros)) {
            // The choices stay disabled until "Cancelar".
            m_resultado = Resultado::InterrompidoVerificacao;
            return m_resultado;
        }
    } catch (...) {
        m_resultado = Resultado::Falha;
        visao().habilitaEscolhas(true);
        throw;
    }

    // The lock object lives for the rest of executa, so TRAVA_DIARIO below uses the same one that
    // ran ACERTA_ERRO.
    TravaDiario trava(*m_ctx.conexao, m_parametros.entidade, m_ctx.trataErroAtualizacao);
    try {
        trava.ACERTA_ERRO();
        ParametrosGeracao &p = m_parametros;
        // The reference's subfolder is appended only now; validation checked only the chosen
        // folder itself.
        p.pasta += pastaDaReferencia(p.referencia, p.ano);
        if (!QFileInfo::exists(p.pasta))
            QDir().mkdir(p.pasta); // one level; a failure shows up when each file is written
        // Filtering by entity is turned off for the eighth reference only.
        p.filtraEntidade = !p.referencia.ehOitava();

        // From here on the parameters are read-only.
        m_estado.reinicia();
        ServicosExecucao servicos;
        servicos.conexao = m_ctx.conexao;
        servicos.visao = m_ctx.visao;
        servicos.cancelamento = m_ctx.cancelamento;
        servicos.log = &m_log;
        servicos.estado = &m_estado;
        servicos.conjuntos = &m_conjuntos;
        servicos.depuracao = m_ctx.depuracao;
        servicos.pastaDepuracao = pastaDepuracao();
        // Execucao opens the read snapshot. It is destroyed at the end of this try block, or
        // before the catch runs, so the snapshot ends before fechamento.
        Execucao execucao(m_parametros, servicos);
        // Each block gets its file type before its generators run, so every file of a block shows
        // the same type.
        execucao.defineTipoArquivo(tipoArquivoPrimeiroBloco(p.referencia));
        geraBloco(execucao, Bloco::Primeiro);
        execucao.defineTipoArquivo(tipoArquivoSegundoBloco(p.referencia));
        geraBloco(execucao, Bloco::Segundo);
    } catch (...) {
        m_resultado = Resultado::Falha;
        try {
            fechamento();
        } catch (...) {
            // the first failure is the one the person must see
        }
        throw;
    }
    fechamento();

    // This is reached even after a cancel or logged errors, as long as nothing was thrown. dtfim
    // is parsed as dd/MM/yyyy.
    if (!m_parametros.dtfim().isEmpty())
        trava.TRAVA_DIARIO(QDate::fromString(m_parametros.dtfim(), u"dd/MM/yyyy"_s));
    return m_resultado;
}

void Gerador::geraBloco(Execucao &execucao, Bloco bloco)
{
    for (const EntradaGerador &e : geradoresDaReferencia(m_parametros.referencia, bloco, true)) {
        if (cancelado())
            return;
        // A generator's products are recorded only after its file finished without cancel, so a
        // later file that tests produziu never reads a half-built list.
        geraArquivo(execucao, e.definicao());
        if (cancelado())
            return;
        for (Produto p : e.produz)
            m_estado.produzidos.insert(p);
    }
}

void Gerador::fechamento()
{
    visao().habilitaEscolhas(true);
    // Cancel takes precedence over a failure: the log is not saved and no summary is shown.
    if (cancelado()) {
        m_resultado = Resultado::Cancelado;
        return;
    }
    salvaLog();
    // After a failure the failure's own message is what the person reads:
    // a summary here would report a broken run as generated.
    if (m_resultado == Resultado::Falha)
        return;
    if (!m_log.erroGeral()) {
        m_resultado = Resultado::Sucesso;
        mostraMensagem(u"Arquivos gerados com sucesso!"_s, u"OK"_s, Icone::Informacao);
        return;
    }
    // Any general severity other than Indicativo is reported as impeditive.
    if (m_log.tipoGeral() == Gravidade::Indicativo) {
        m_resultado = Resultado::ErrosIndicativos;
        mostraMensagem(u"Arquivos gerados com erros Indicativos!"_s, u"Atenção"_s, Icone::Aviso);
    } else {
        m_resultado = Resultado::ErrosImpeditivos;
        mostraMensagem(u"Arquivos gerados com erros Impeditivos!"_s, u"Erro"_s, Icone::Erro);
    }
    // The report is shown only when the log holds errors.
    visao().mostraRelatorioLog(m_log.registros());
}

void Gerador::salvaLog()
{
    const QString arquivo = arquivoLog();
    // Only Error is caught here; any other exception leaves salvaLog, and fechamento with it.
    try {
        m_log.salva(arquivo);
    } catch (const Error &e) {
        // The log stays in memory and is still shown; only the saved copy is missing.
        mostraMensagem(u"Não foi possível gravar o Log de Erros em "_s + arquivo + u"!\r"_s + e.message(),
                       u"Erro"_s, Icone::Erro);
    }
}

} // namespace vedev
