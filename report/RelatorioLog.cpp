/*
 * Builds the error-log report from logged rows and loads the saved log file into a record set for
 * it. relatorioLog fills a fresh Relatorio: rows break into a new page for each ARQUIVO value and,
 * inside it, a kept-together block for each TIPOERRO value, and every row prints its problem, its
 * correction and a dotted separator. carregaLogSalvo has to succeed before the record set holds
 * the saved rows that the report copies.
 */
#include "report/RelatorioLog.h"

#include "base/Mensagem.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vedev {

QString arquivoLogSalvo(const QString &pastaPrograma)
{
    // Only builds the path; the file need not exist, and carregaLogSalvo checks for it.
    return QDir(pastaPrograma).filePath(u"LOG_TCEAL.XML"_s);
}

namespace {

// The log stores the type text; a bare letter (older or hand-made logs) reads the same.
QString textoTipo(const db::Value &v)
{
    const QString t = v.toString();
    // Only an exact "I" or "E" is mapped; any other text, such as "i", passes through unchanged.
    if (t == u"I"_s)
        return u"Indicativo"_s;
    if (t == u"E"_s)
        return u"Impeditivo"_s;
    return t;
}

} // namespace

Relatorio relatorioLog(const DadosRelatorio &log)
{
    Relatorio r;
    r.titulo = u"Log de Erros da Geração de Arquivos do VED/EV"_s;
    r.dados = log;
    // Every width below comes from W, computed once from the default layout: 210 − 2 × 6.35 =
    // 197.3 mm on A4 portrait. Changing r.pagina later does not rescale the elements.
    const double W = r.pagina.paintRect(QPageLayout::Millimeter).width();

    r.cabecalhoPagina.altura = 11;
    r.cabecalhoPagina.texto(r.titulo, 0, 1, W, 8).bold().tamanho(14).alinhado(Qt::AlignHCenter | Qt::AlignVCenter);

    GrupoRelatorio arquivo;
    arquivo.campo = u"ARQUIVO"_s;
    arquivo.novaPagina = true;
    arquivo.cabecalho.altura = 11;
    arquivo.cabecalho.linha(0, 1, W, 0.4);
    arquivo.cabecalho.texto(u"Arquivo:"_s, 0, 3.5, 22, 6).bold().tamanho(11);
    // Starts right after the 22 mm label and wraps, so a long file name grows the group header
    // instead of overflowing.
    arquivo.cabecalho.campo(u"ARQUIVO"_s, 22, 3.5, W - 22, 6).bold().tamanho(11).quebrando();
    r.grupos.append(arquivo);

    GrupoRelatorio tipo;
    tipo.campo = u"TIPOERRO"_s;
    tipo.manterJunto = true;
    tipo.cabecalho.altura = 8;
    tipo.cabecalho.texto(u"Tipo de Erro:"_s, 4, 2, 29, 5).bold().tamanho(10);
    tipo.cabecalho.campo(u"TIPOERRO"_s, 33, 2, 60, 5).tamanho(10).formatado(textoTipo);
    r.grupos.append(tipo);

    BandaRelatorio problema;
    problema.altura = 5.5;
    problema.texto(u"Problema"_s, 8, 1, 20, 4.5).bold();
    problema.campo(u"PROBLEMA"_s, 28, 1, W - 28, 4.5).quebrando();
    BandaRelatorio solucao;
    solucao.altura = 5.5;
    solucao.texto(u"Solução"_s, 8, 1, 20, 4.5).bold();
    solucao.campo(u"CORRECAO"_s, 28, 1, W - 28, 4.5).quebrando();
    BandaRelatorio separador;
    separador.altura = 3;
    separador.pontilhada(8, 1.5, W - 8, 0.2);
    // The list order is the print order for each row.
    r.detalhe = {problema, solucao, separador};

    r.resumo.altura = 4;
    r.resumo.linha(0, 2, W, 0.4);
    r.rodapePadrao();
    return r;
}

bool carregaLogSalvo(const QString &pastaPrograma, db::RecordSet &cdsLog)
{
    const QString caminho = arquivoLogSalvo(pastaPrograma);
    // A missing log file is reported to the user and returns false; it is not an error.
    if (!QFileInfo(caminho).isFile()) {
        mostraMensagem(u"Não há registros de Log!"_s, u"Atenção"_s, Icone::Informacao);
        return false;
    }
    // Close, load, open in this order; if loadFromFile throws, open is never reached.
    cdsLog.close();
    cdsLog.loadFromFile(caminho);
    cdsLog.open();
    return true;
}

} // namespace vedev
