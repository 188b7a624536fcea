/*
 * Builds the printed listing of a window: every grid column gets a share of the page width
 * proportional to its grid width, with a title in the page header and a field in the single detail
 * band, and a summary band counts the records.
 */
#include "params/core/RelatorioParametros.h"

using namespace Qt::StringLiterals;

namespace vedev::params {

Relatorio relatorioDaJanela(const DefinicaoJanela &def, const db::RecordSet &rs)
{
    Relatorio r;
    r.titulo = def.titulo.trimmed();
    r.dados = DadosRelatorio::de(rs);

    int soma = 0;
    for (const ColunaGrade &c : def.colunas)
        soma += c.largura > 0 ? c.largura : 100;
    // Unset widths count as 100. For example, the account search's eight columns sum
    // 130+40+330+40+80+50+120+110 = 900, above 700, so the page is landscape.
    if (soma > 700)
        r.pagina.setOrientation(QPageLayout::Landscape);
    const double W = r.pagina.paintRect(QPageLayout::Millimeter).width();

    r.cabecalhoPagina.altura = 19;
    r.cabecalhoPagina.texto(u"VED-EV - "_s + r.titulo, 0, 1, W, 7).bold().tamanho(13).alinhado(Qt::AlignHCenter);
    r.cabecalhoPagina.linha(0, 10, W, 0.4);
    r.cabecalhoPagina.linha(0, 17.5, W, 0.3);

    BandaRelatorio &d = r.detalhe.emplaceBack();
    d.altura = 5.5;
    double x = 0;
    for (const ColunaGrade &c : def.colunas) {
        // For example, with W = 277 and sum 900, the 330-wide column gets about 101.6 mm, and 1.5
        // mm of it is left as the gap to the next column.
        const double w = W * (c.largura > 0 ? c.largura : 100) / soma;
        r.cabecalhoPagina.texto(c.titulo, x, 11.5, w - 1.5, 5).bold().tamanho(8.5);
        d.campo(c.campo, x, 0.5, w - 1.5, 4.5).tamanho(8.5).quebrando();
        x += w;
    }
    r.resumo.altura = 8;
    r.resumo.linha(0, 1.5, W, 0.3);
    r.resumo.texto(u"Registros: "_s + QString::number(rs.isActive() ? rs.recordCount() : 0), 0, 3, W, 5).bold();
    r.rodapePadrao();
    return r;
}

} // namespace vedev::params
