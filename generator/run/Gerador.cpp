#include "generator/run/Gerador.h"

#include "base/Errors.h"
#include "base/Mensagem.h"
#include "generator/run/EsperaBanco.h"
#include "generator/core/InstrucoesExecucao.h"
#include "generator/core/Periodo.h"
#include "generator/run/TabelaGeradores.h"
#include "generator/run/TravaDiario.h"

#include <QDir>
#include <QLockFile>
#include <QThread>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev {

Gerador::Gerador(const ContextoGeracao &contexto)
    : m_ctx(contexto), m_log(contexto.cdsLog), m_verificacoes(*contexto.conexao, *contexto.visao)
{
    Q_ASSERT(m_ctx.conexao && m_ctx.visao && m_ctx.cancelamento);
}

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

QString Gerador::arquivoLog() const
{
    QString pasta = m_ctx.pastaPrograma;
    if (!pasta.isEmpty() && !pasta.endsWith(u'/') && !pasta.endsWith(u'\\'))
        pasta += separadorPasta();
    return pasta + u"LOG_TCEAL.XML"_s;
}

// ---------------------------------------------------------------- the run

std::unique_ptr<QLockFile> Gerador::reservaPasta(const QString &pasta)
{
    auto trava = std::make_unique<QLockFile>(pasta + u".vedev-em-uso.lock"_s);
    // A run may take longer than any age limit: only a dead owner makes the lock stale.
    trava->setStaleLockTime(0);
    if (trava->tryLock(0))
        return trava;
    if (trava->error() != QLockFile::LockFailedError)
        return std::make_unique<QLockFile>(QString()); // folder not writable: the writer reports it per file
    qint64 pid = 0;
    QString maquina, programa;
    if (!trava->getLockInfo(&pid, &maquina, &programa)) {
        // A lock without its owner's details: its creator was killed before
        // writing them (a live one writes them at once), so it names nobody.
        QThread::msleep(100);
        if (!trava->getLockInfo(&pid, &maquina, &programa) && trava->removeStaleLockFile() && trava->tryLock(0))
            return trava;
    }
    mostraMensagem(u"A pasta "_s + QDir::toNativeSeparators(pasta) + u" está sendo usada por outra geração (processo "_s
                       + QString::number(pid) + u" em "_s + maquina + u").\rAguarde o término dela ou escolha outra pasta.\r"_s
                       + u"Se nenhuma geração estiver em andamento, apague o arquivo "_s
                       + QDir::toNativeSeparators(trava->fileName()) + u"."_s,
                   u"Atenção"_s, Icone::Aviso);
    return nullptr;
}

bool Gerador::valida(const Pedido &pedido)
{
    const QString semReferencia = u"Selecione o Bimestre de Referência!"_s;
    if (!pedido.referencia) {
        mostraMensagem(semReferencia, u"Atenção"_s, Icone::Aviso);
        visao().focaReferencia();
        return false;
    }

    ParametrosGeracao &p = m_parametros;
    p = ParametrosGeracao();
    p.ambiente = m_ctx.ambiente;
    db::RecordSet ano = m_ctx.conexao->query(instrucoes::exercicio());
    ano.first();
    p.ano = ano.eof() ? 0 : int(ano.value(u"MEXER").toInt());
    p.referencia = *pedido.referencia;
    p.entidade = pedido.entidade;
    p.periodo = periodoDaReferencia(p.referencia, p.ano);
    // One part per file this run makes, so the bar ends full whatever is built.
    visao().defineTotalGeral(int(geradoresDaReferencia(p.referencia, Bloco::Primeiro).size()
                                 + geradoresDaReferencia(p.referencia, Bloco::Segundo).size()));

    p.pasta = pedido.pasta;
    if (p.pasta.trimmed().isEmpty()) {
        mostraMensagem(u"Local onde o Arquivo será gerado deve ser informado!"_s, u"Atenção"_s, Icone::Aviso);
        visao().focaPasta();
        return false;
    }
    if (!QFileInfo(p.pasta).isDir()) {
        mostraMensagem(u"Local onde o Arquivo será gerado Inexistente!"_s, u"Atenção"_s, Icone::Aviso);
        visao().escolhePasta();
        return false;
    }

    if (pedido.posicaoEntidade >= 0) {
        // Only the next window's defaults depend on it: a file that cannot be
        // written is worth a warning, not the run.
        try {
            gravaPCETO(CaminhoPadrao(u"D"_s, m_ctx.ambiente), pedido.pasta, pedido.posicaoEntidade);
        } catch (const Error &e) {
            mostraMensagem(u"Não foi possível guardar a pasta e a entidade escolhidas em TCETOPARAM.INI.\r"_s
                               + e.message() + u"\rA geração continua."_s,
                           u"Atenção"_s, Icone::Aviso);
        }
    }
    return true;
}

Gerador::Resultado Gerador::executa(const Pedido &pedido)
{
    m_resultado = Resultado::Nenhum;
    m_anteriores.clear();
    m_iniciados.clear();
    // From the checks to the last file the engine works off this thread: the
    // view stays alive and a cancel interrupts the statement in progress.
    // The journal lock at the end runs without it: it also follows a cancel.
    std::optional<EsperaBanco> espera(std::in_place, *m_ctx.conexao, visao(), *m_ctx.cancelamento);
    try {
        if (!valida(pedido)) {
            m_resultado = Resultado::InterrompidoValidacao;
            return m_resultado;
        }

        m_log.iniciaExecucao();
        if (m_ctx.limpaCancelamento)
            m_ctx.cancelamento->limpa();
        visao().habilitaEscolhas(false);
        visao().limpaLista();

        if (!m_verificacoes.executa(m_parametros, m_ctx.cancelamento)) {
            if (cancelado()) {
                fechamento();
                return m_resultado;
            }
            // The blocked run has ended: the choices are offered again.
            m_resultado = Resultado::InterrompidoVerificacao;
            visao().habilitaEscolhas(true);
            return m_resultado;
        }
    } catch (...) {
        if (cancelado()) {
            // The statement the cancel interrupted: a cancelled run, not a failure.
            fechamento();
            return m_resultado;
        }
        m_resultado = Resultado::Falha;
        visao().habilitaEscolhas(true);
        throw;
    }

    ParametrosGeracao &p = m_parametros;
    p.pasta += pastaDaReferencia(p.referencia, p.ano);
    if (!QFileInfo::exists(p.pasta))
        QDir().mkdir(p.pasta); // one level; a failure shows up when each file is written
    // The subfolder is this run's until it ends: another run into it would mix the files.
    std::unique_ptr<QLockFile> pastaEmUso = reservaPasta(p.pasta);
    if (!pastaEmUso) {
        m_resultado = Resultado::InterrompidoValidacao;
        visao().habilitaEscolhas(true);
        return m_resultado;
    }
    trataArquivosAnteriores(p.pasta);

    TravaDiario trava(*m_ctx.conexao, visao(), *m_ctx.cancelamento, m_parametros.entidade,
                      m_ctx.trataErroAtualizacao, m_ctx.limiteEspera);
    try {
        trava.ACERTA_ERRO();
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
        servicos.limiteEspera = m_ctx.limiteEspera;
        servicos.depuracao = m_ctx.depuracao;
        servicos.pastaDepuracao = pastaDepuracao();
        Execucao execucao(m_parametros, servicos);
        execucao.defineTipoArquivo(tipoArquivoPrimeiroBloco(p.referencia));
        geraBloco(execucao, Bloco::Primeiro);
        execucao.defineTipoArquivo(tipoArquivoSegundoBloco(p.referencia));
        geraBloco(execucao, Bloco::Segundo);
    } catch (const GeracaoCancelada &) {
        // Cancelled while waiting on another user's rows: rolled back, ends as a cancel.
        m_ctx.cancelamento->ativa();
    } catch (...) {
        // A failure while the cancel flag is set is the statement the cancel
        // interrupted: what it wrote was rolled back, its file is left
        // unfinished, and the run ends as a cancel does.
        if (!cancelado()) {
            m_resultado = Resultado::Falha;
            try {
                fechamento();
            } catch (...) {
                // the first failure is the one the person must see
            }
            throw;
        }
    }
    espera.reset();

    // The lock before the summary: a remittance whose journal stayed
    // unlocked is not reported as complete.
    std::optional<QString> naoTravado;
    if (!m_parametros.dtfim().isEmpty()) {
        const QDate fim = QDate::fromString(m_parametros.dtfim(), u"dd/MM/yyyy"_s);
        if (const std::optional<QString> motivo = trava.TRAVA_DIARIO(fim))
            naoTravado = TravaDiario::textoNaoTravado(m_parametros.entidade, fim, *motivo);
    }
    fechamento(naoTravado);
    return m_resultado;
}

void Gerador::geraBloco(Execucao &execucao, Bloco bloco)
{
    for (const EntradaGerador &e : geradoresDaReferencia(m_parametros.referencia, bloco)) {
        if (cancelado())
            return;
        m_iniciados.insert(e.definicao().arquivo);
        geraArquivo(execucao, e.definicao());
        if (cancelado())
            return;
        for (Produto p : e.produz)
            m_estado.produzidos.insert(p);
    }
}

void Gerador::trataArquivosAnteriores(const QString &pasta)
{
    const QStringList achados = QDir(pasta).entryList({u"*.xml"_s}, QDir::Files | QDir::Hidden, QDir::Name);
    if (achados.isEmpty())
        return;
    if (m_ctx.perguntaArquivosAnteriores
        && mostraMensagem(u"A pasta "_s + QDir::toNativeSeparators(pasta) + u" já contém "_s
                              + QString::number(achados.size())
                              + u" arquivo(s) XML de uma geração anterior.\rDeseja apagá-los antes de gerar?\r"_s
                              + u"Se não apagar, os que esta geração não regravar ficarão misturados aos novos."_s,
                          u"Atenção"_s, Icone::Pergunta, Sim | Nao, Sim)
               == Sim) {
        for (const QString &a : achados)
            QFile::remove(pasta + a); // one that stays is reported at the end
    }
    for (const QString &a : achados) {
        if (QFileInfo::exists(pasta + a))
            m_anteriores.append(a);
    }
}

void Gerador::relataArquivosAnteriores()
{
    // Each file this run started was removed first, so only the others can still be old.
    QStringList velhos;
    for (const QString &a : std::as_const(m_anteriores)) {
        if (!m_iniciados.contains(a) && QFileInfo::exists(m_parametros.pasta + a))
            velhos.append(a);
    }
    if (velhos.isEmpty())
        return;
    mostraMensagem(u"A pasta "_s + QDir::toNativeSeparators(m_parametros.pasta)
                       + u" contém arquivos de uma geração anterior que esta geração não regravou:\r"_s
                       + velhos.join(u"\r"_s)
                       + u"\rEles não são desta geração: apague-os ou gere a remessa novamente antes de enviá-la."_s,
                   u"Atenção"_s, Icone::Aviso);
}

void Gerador::fechamento(const std::optional<QString> &naoTravado)
{
    visao().habilitaEscolhas(true);
    if (cancelado()) {
        // Nothing saved, no summary: but the person is told the run did not complete.
        m_resultado = Resultado::Cancelado;
        visao().encerraLinha(u"Arquivo Cancelado"_s);
        mostraMensagem(u"Geração cancelada"_s, u"Atenção"_s, Icone::Aviso);
        if (naoTravado)
            mostraMensagem(*naoTravado, u"Erro"_s, Icone::Erro);
        relataArquivosAnteriores();
        return;
    }
    salvaLog();
    // After a failure the failure's own message is what the person reads:
    // a summary here would report a broken run as generated.
    if (m_resultado == Resultado::Falha) {
        visao().encerraLinha(u"Arquivo não Gravado"_s);
        relataArquivosAnteriores();
        return;
    }
    relataArquivosAnteriores();
    if (!m_log.erroGeral()) {
        // A journal left unlocked takes the place of the success message.
        if (!naoTravado) {
            m_resultado = Resultado::Sucesso;
            mostraMensagem(u"Arquivos gerados com sucesso!"_s, u"OK"_s, Icone::Informacao);
        }
    } else if (m_log.tipoGeral() == Gravidade::Indicativo) {
        m_resultado = Resultado::ErrosIndicativos;
        mostraMensagem(u"Arquivos gerados com erros Indicativos!"_s, u"Atenção"_s, Icone::Aviso);
    } else {
        m_resultado = Resultado::ErrosImpeditivos;
        mostraMensagem(u"Arquivos gerados com erros Impeditivos!"_s, u"Erro"_s, Icone::Erro);
    }
    if (naoTravado) {
        m_resultado = Resultado::DiarioNaoTravado;
        mostraMensagem(*naoTravado, u"Erro"_s, Icone::Erro);
    }
    if (m_log.erroGeral())
        visao().mostraRelatorioLog(m_log.registros());
}

void Gerador::salvaLog()
{
    const QString arquivo = arquivoLog();
    try {
        m_log.salva(arquivo);
    } catch (const Error &e) {
        // The log stays in memory and is still shown; only the saved copy is missing.
        mostraMensagem(u"Não foi possível gravar o Log de Erros em "_s + arquivo + u"!\r"_s + e.message(),
                       u"Erro"_s, Icone::Erro);
    }
}

} // namespace vedev
