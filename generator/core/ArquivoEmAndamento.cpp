/*
 * Drives one remittance file through a run. The constructor clears the old file and adds the
 * status row. Records then go to an ArquivoXML writer, created on first use, in one of two ways
 * that never mix in one file: posta writes each record as it is posted, and otherwise finaliza
 * writes the whole set at the end. Walking rows runs events, the row bar and the cancel test.
 * finaliza and finalizaSemGravar share preencheStatus, which fills the row and closes the file in
 * the log.
 */
#include "generator/core/ArquivoEmAndamento.h"

#include "base/TextoBr.h"
#include "format/Formata.h"
#include "format/GravaXML.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev {

ArquivoEmAndamento::ArquivoEmAndamento(Execucao &execucao, const DefinicaoArquivo &definicao)
    : m_execucao(execucao), m_definicao(definicao), m_registros(execucao.conjunto(definicao.conjunto))
{
    // Only a run that is not cancelled removes the old file and adds the row. The record set is
    // reset in every case.
    if (!m_execucao.cancelado()) {
        const QString destino = parametros().pasta + definicao.arquivo;
        if (QFileInfo::exists(destino))
            QFile::remove(destino); // a locked file stays; the writer then reports it
        m_execucao.log().iniciaArquivo(definicao.arquivo);
        m_execucao.visao().adicionaLinha(definicao.arquivo, m_execucao.tipoArquivo());
        m_execucao.visao().processaEventos();
    }
    // A set that already has fields keeps them; only a set with none gets them from the
    // definition's layout.
    if (m_registros.fieldCount() == 0)
        m_registros.setFields(definicoesXml(definicao.layout()));
    reiniciaRegistro(m_registros);
}

ArquivoEmAndamento::~ArquivoEmAndamento()
{
    // A file that read only some of its rows leaves no statement open behind it.
    m_execucao.encerraSQL();
}

ArquivoXML &ArquivoEmAndamento::saida()
{
    // The writer is made on first use and takes the row rule and the omitted elements from the
    // definition.
    if (!m_saida) {
        RegrasGravacao regras;
        regras.registros = m_definicao.registrosGravados;
        regras.omiteVazios = m_definicao.omitidosQuandoVazios();
        m_saida = std::make_unique<ArquivoXML>(parametros().pasta, m_definicao.arquivo, m_execucao.cancelamento(),
                                               std::move(regras));
    }
    return *m_saida;
}

void ArquivoEmAndamento::posta()
{
    // The first posta must find the set empty. After it, m_continuo stays true and finaliza skips
    // the whole-set write.
    Q_ASSERT(m_continuo || m_registros.recordCount() == 0); // one way of posting per file
    m_continuo = true;
    m_registros.post();
    // Counted even when cancelled. In continuous mode this count is what finaliza shows, because
    // the set is emptied after each write.
    ++m_postados;
    if (m_execucao.cancelado())
        return;
    if (m_execucao.depuracao()) {
        // The set keeps every record for the debug copy: the writer gets the last one alone.
        const db::Value *v = m_registros.rowValues(m_registros.recordCount() - 1);
        db::RecordSet ultimo(m_registros.name());
        ultimo.beginLoad(m_registros.fields());
        ultimo.endLoad();
        ultimo.replaceWithRow(QList<db::Value>(v, v + m_registros.fieldCount()));
        saida().gravaUnico(ultimo);
        return;
    }
    saida().gravaUnico(m_registros);
    // Emptying after each write keeps at most one record in memory.
    m_registros.emptyDataSet();
}

LinhaOrigem ArquivoEmAndamento::linha(const db::RecordSet &origem)
{
    return LinhaOrigem{origem, m_execucao.parametros(), m_execucao.estado(), *this};
}

void ArquivoEmAndamento::gravaCampo(const Campo &campo, const QString &formatado)
{
    if (campo.tipo == TipoCampo::Inteiro) {
        bool ok = false;
        // A text that is not a whole number, such as "1.5", stores a null value instead of a
        // number.
        const qint64 n = formatado.toLongLong(&ok);
        m_registros.setValue(campo.elemento, ok ? db::Value(n) : db::Value());
    } else {
        m_registros.setValue(campo.elemento, db::Value(formatado));
    }
}

void ArquivoEmAndamento::preencheRegistro(const LinhaOrigem &linha)
{
    m_registros.append();
    for (const Campo &c : m_definicao.campos) {
        // A field's own function takes precedence over its column. Literal skips FormataCampo; any
        // other format passes its letter as a one-character string.
        const QString bruto = c.valor ? c.valor(linha) : linha.texto(c.coluna);
        const QString formatado = c.formato == Formato::Literal
            ? bruto
            : FormataCampo(QString(QChar::fromLatin1(char(c.formato))), bruto, c.tamanhoFormato());
        gravaCampo(c, formatado);
    }
}

bool ArquivoEmAndamento::avanca()
{
    m_execucao.visao().processaEventos();
    m_execucao.visao().avancaBarraLinha();
    return !m_execucao.cancelado();
}

bool ArquivoEmAndamento::percorre(db::Cursor &origem, const std::function<void(const LinhaOrigem &)> &porLinha)
{
    // Built once before the loop and passed to porLinha for every fetched row.
    const LinhaOrigem atual = linha(origem.row());
    while (!m_execucao.cancelado() && origem.next()) {
        porLinha(atual);
        if (!avanca())
            return false;
    }
    return !m_execucao.cancelado(); // cancelled while the statement ran
}

void ArquivoEmAndamento::LOG(Gravidade tipo, const QString &problema, const QString &correcao)
{
    m_execucao.log().LOG(tipo, problema, correcao);
}

void LinhaOrigem::LOG(Gravidade tipo, const QString &problema, const QString &correcao) const
{
    arquivo.LOG(tipo, problema, correcao);
}

bool ArquivoEmAndamento::finaliza(int registros)
{
    // When cancelled, nothing is written and the row gets no status. The writer still exists and
    // goes away with this object.
    if (m_execucao.cancelado())
        return false;
    // With -1 the count is m_postados when records were posted, and otherwise the rows left in the
    // set.
    if (registros < 0)
        registros = m_continuo ? m_postados : m_registros.recordCount();
    const QString &arquivo = m_definicao.arquivo;
    if (m_execucao.depuracao()) {
        const QString pasta = m_execucao.pastaDepuracao();
        QDir().mkpath(pasta);
        m_registros.saveToFile(pasta + arquivo);
    }
    const QString pasta = parametros().pasta;
    const QString destino = pasta + arquivo;
    // The final name is cleared again just before termina renames the temporary file to it.
    if (QFileInfo::exists(destino))
        QFile::remove(destino);
    QString erro;
    if (!m_continuo)
        saida().gravaConjunto(m_registros);
    const bool gravado = saida().termina(&erro);
    m_saida.reset();
    // A cancel during writing leaves the file unfinished, like any other cancel: there is no log
    // line and no status.
    if (!gravado && m_execucao.cancelado())
        return false; // cancelled while writing: unfinished, as a cancel leaves it
    if (!gravado) {
        m_execucao.log().registraNaoGravado(arquivo);
        // A file that is not there must never count as sent: the log and the summary say so.
        LOG(Gravidade::Impeditivo, u"O arquivo "_s + arquivo + u" não foi gravado. "_s + erro,
            u"Verifique se a pasta "_s + QDir::toNativeSeparators(pasta)
                + u" existe, pode ser gravada e tem espaço livre; então gere a remessa novamente."_s);
    }

    const QFileInfo escrito(destino);
    // The size is read from disk only after a successful write. For example, 3072 bytes show as
    // 3.0 kB.
    const double kb = gravado && escrito.exists() ? double(escrito.size()) / 1024.0 : 0.0;
    preencheStatus(registros, kb, gravado, registros == 0);
    return true;
}

bool ArquivoEmAndamento::finalizaSemGravar()
{
    if (m_execucao.cancelado())
        return false;
    // Here gravado is true and semRegistros is false, so the status comes only from the log's
    // errors: success when there are none.
    preencheStatus(0, 0, true, false);
    return true;
}

void ArquivoEmAndamento::preencheStatus(int registros, double kb, bool gravado, bool semRegistros)
{
    const LogErros &log = m_execucao.log();
    QString status = u"Arquivo Gerado com Sucesso"_s;
    FiguraStatus figura = FiguraSucesso;
    // Status takes precedence in this order: not written, then the log's error level. A written
    // file with zero records overrides both, even when the log has errors.
    if (!gravado) {
        status = u"Arquivo não Gravado"_s;
        figura = FiguraImpeditivo;
    } else if (log.erroArquivo()) {
        if (log.tipoArquivo() == Gravidade::Indicativo) {
            figura = FiguraIndicativo;
            status = u"Arquivo com Erros Indicativos"_s;
        } else {
            figura = FiguraImpeditivo;
            status = u"Arquivo com Erros Impeditivos"_s;
        }
    }
    if (semRegistros && gravado) {
        figura = FiguraSemRegistros;
        status = u"Arquivo sem Registros"_s;
    }
    VisaoGeracao &visao = m_execucao.visao();
    visao.preencheLinha(status, figura, registros, dataBr(QDate::currentDate()), tamanhoKbBr(kb));
    // The log's file is closed only after the row is filled.
    m_execucao.log().fechaArquivo();
    visao.avancaGeral();
    visao.processaEventos();
    m_finalizado = true;
}

} // namespace vedev
