/*
 * Implements the generation view for a terminal. The current file's name and row counters live in
 * members: desenha redraws them as a single progress line on standard error, and a final
 * tab-separated line goes to standard output when the file ends. m_desenhada records whether the
 * bar is on screen, so apaga can erase it before any other text is written and messages never mix
 * with it. The error-log PDF is written at most once, through gravaRelatorio.
 */
#include "cli/VisaoTerminal.h"

#include "base/Mensagem.h"
#include "report/RelatorioLog.h"

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace vedev {

namespace {

bool terminal(int fd)
{
#ifdef Q_OS_UNIX
    // fd 2 is standard error: the bar is drawn only when stderr is a terminal, and never on other
    // platforms.
    return ::isatty(fd) == 1;
#else
    Q_UNUSED(fd);
    return false;
#endif
}

} // namespace

void escreveErro(const QString &texto)
{
    // The flush makes the message appear at once, before the next redraw of the bar.
    const QByteArray b = quebrasDeLinha(texto).toLocal8Bit() + '\n';
    std::fputs(b.constData(), stderr);
    std::fflush(stderr);
}

VisaoTerminal::VisaoTerminal(QString relatorio) : m_relatorio(std::move(relatorio)), m_barra(terminal(2)) {}

void VisaoTerminal::limpaLista()
{
    // the terminal keeps no list: each file's line is written when it ends
}

void VisaoTerminal::adicionaLinha(const QString &arquivo, const QString &)
{
    // A new file starts with no total, so desenha shows a row count until mostraBarraLinha
    // supplies one.
    m_arquivo = arquivo;
    m_total = 0;
    m_feitos = 0;
    desenha();
}

void VisaoTerminal::mostraBarraLinha(int total)
{
    m_total = total;
    m_feitos = 0;
    desenha();
}

void VisaoTerminal::mostraBarraLinhaOcupada()
{
    m_total = 0;
    m_feitos = 0;
    desenha();
}

void VisaoTerminal::avancaBarraLinha()
{
    // With a total of 250 the bar redraws every 2 rows (250/100); with 80 (below 100) it redraws
    // every row, which also avoids a modulo by zero; the m_feitos == m_total test guarantees the
    // final 100%.
    ++m_feitos;
    // Redraw at most about a hundred times per file; rows still coming
    // (no total yet): every few thousand.
    if (m_total == 0 ? m_feitos % 4096 == 0
                     : (m_total < 100 || m_feitos % (m_total / 100) == 0 || m_feitos == m_total))
        desenha();
}

void VisaoTerminal::preencheLinha(const QString &status, FiguraStatus, int registros, const QString &, const QString &tamanho)
{
    // The bar is erased first so the finished line starts at column zero; the fields are file,
    // status, record count and size.
    apaga();
    const QByteArray linha = (m_arquivo + u'\t' + status + u'\t' + QString::number(registros) + u'\t'
                              + tamanho + u'\n').toLocal8Bit();
    std::fputs(linha.constData(), stdout);
    std::fflush(stdout);
    // Clearing the name makes a later encerraLinha do nothing, so each file gets only one final
    // line.
    m_arquivo.clear();
}

void VisaoTerminal::encerraLinha(const QString &status)
{
    // Nothing is pending: either preencheLinha already ended the file or no file was started.
    if (m_arquivo.isEmpty())
        return;
    apaga();
    const QByteArray linha = (m_arquivo + u'\t' + status + u'\n').toLocal8Bit();
    std::fputs(linha.constData(), stdout);
    std::fflush(stdout);
    m_arquivo.clear();
}

void VisaoTerminal::defineTotalGeral(int total)
{
    m_totalGeral = total;
}

void VisaoTerminal::mostraEspera(const QString &texto)
{
    apaga();
    escreveErro(texto + u" (Ctrl-C cancela)"_s);
}

void VisaoTerminal::avancaGeral()
{
    ++m_geral;
}

void VisaoTerminal::mostraAguarde(const QString &texto, int)
{
    // A repeated text is dropped; the "Aguarde\r" prefix is removed before writing, and the bar is
    // then redrawn below the text.
    if (texto == m_aguarde)
        return;
    m_aguarde = texto;
    apaga();
    escreveErro(QString(texto).remove(u"Aguarde\r"_s));
    desenha();
}

void VisaoTerminal::fechaAguarde()
{
    m_aguarde.clear();
}

void VisaoTerminal::mostraRelatorioLog(const db::RecordSet &log)
{
    gravaRelatorio(log);
}

void VisaoTerminal::mostraRelatorioVinculos(const db::RecordSet &erros)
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

void VisaoTerminal::mostraRelatorioReceitasNivel11(const db::RecordSet &receitas)
{
    apaga();
    db::RecordSet rs = receitas;
    for (rs.first(); !rs.eof(); rs.next())
        escreveErro(u"RECEITA: "_s + rs.text(u"CODRE") + u"  "_s + rs.text(u"NOMRE") + u"  NIVEL: "_s
                    + rs.text(u"NIVEL"));
}

void VisaoTerminal::gravaRelatorio(const db::RecordSet &log)
{
    // Nothing is written when no PDF path was given or the report was already written.
    if (m_relatorio.isEmpty() || m_relatorioGravado)
        return;
    // Nothing logged since the start: an empty log of the usual fields.
    const DadosRelatorio dados = log.fieldCount() > 0
        ? DadosRelatorio::de(log)
        : DadosRelatorio(QStringList{u"ARQUIVO"_s, u"TIPOERRO"_s, u"PROBLEMA"_s, u"CORRECAO"_s});
    relatorioLog(dados).gravaPdf(m_relatorio);
    m_relatorioGravado = true;
}

bool VisaoTerminal::relatorioGravado() const
{
    return m_relatorioGravado;
}

void VisaoTerminal::apaga()
{
    if (m_barra && m_desenhada) {
        // "\r\033[K" returns to the start of the line and clears it to the end.
        std::fputs("\r\033[K", stderr);
        m_desenhada = false;
    }
}

void VisaoTerminal::desenha()
{
    if (!m_barra)
        return;
    const int largura = 30;
    // Width 30 with 45 of 90 rows gives cheio 15 and pct 50; qint64 keeps the products from
    // overflowing int.
    const int cheio = m_total > 0 ? int(qint64(largura) * m_feitos / m_total) : 0;
    const int pct = m_total > 0 ? int(qint64(100) * m_feitos / m_total) : 0;
    // m_geral + 1 is the one-based number of the current file; without a total, the line shows the
    // rows counted so far.
    const QString texto = m_total > 0
        ? u"\r\033[K[%1/%2] %3 [%4%5] %6%"_s.arg(m_geral + 1).arg(m_totalGeral).arg(m_arquivo,
              QString(cheio, u'#'), QString(largura - cheio, u'-')).arg(pct)
        : u"\r\033[K[%1/%2] %3 %4 registros"_s.arg(m_geral + 1).arg(m_totalGeral).arg(m_arquivo).arg(m_feitos);
    std::fputs(texto.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    m_desenhada = true;
}

} // namespace vedev
