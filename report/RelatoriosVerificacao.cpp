/*
 * Turns the check results into report rows and builds the two inconsistency reports on them.
 * dadosErroVinculos and dadosReceitasNivel11 copy each struct into a row whose columns follow the
 * field list they declare, so the field names used by the bands must match those lists. Both
 * reports share the page header from cabecalhoInconsistencia and the standard footer. The
 * commitment report prints a fixed block for each row with a drawn brace; the revenue report
 * prints one growing line for each row, repeats its column titles on every page and ends with an
 * instruction in the summary.
 */
#include "report/RelatoriosVerificacao.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace vedev {

DadosRelatorio dadosErroVinculos(const QList<ErroVinculo> &erros)
{
    // The order of the names fixes the column positions; each row below supplies its values in the
    // same order.
    DadosRelatorio d({u"NEMPG"_s, u"GRUPO_EMP"_s, u"CODIGO_EMP"_s, u"VIN_TCE_EMPENHO"_s, u"FICHA"_s,
                      u"GRUPO_FICHA"_s, u"CODIGO_FICHA"_s, u"VINCULO_FICHA"_s, u"VALOR"_s});
    // VALOR is already a Value and is passed without conversion, so a decimal or a floating amount
    // reaches formataValorBR as it is.
    for (const ErroVinculo &e : erros)
        d.adiciona({db::Value(e.NEMPG), db::Value(e.GRUPO_EMP), db::Value(e.CODIGO_EMP), db::Value(e.VIN_TCE_EMPENHO),
                    db::Value(e.FICHA), db::Value(e.GRUPO_FICHA), db::Value(e.CODIGO_FICHA),
                    db::Value(e.VINCULO_FICHA), e.VALOR});
    return d;
}

DadosRelatorio dadosReceitasNivel11(const QList<ReceitaNivel11> &receitas)
{
    DadosRelatorio d({u"CODRE"_s, u"NOMRE"_s, u"NIVEL"_s});
    for (const ReceitaNivel11 &r : receitas)
        d.adiciona({db::Value(r.CODRE), db::Value(r.NOMRE), db::Value(r.NIVEL)});
    return d;
}

namespace {

const QColor kVermelho(0xC0, 0, 0);

// Fills the header's first 17 mm: a centred 14 pt heading, the subtitle at 8 mm and a rule at 15
// mm. A caller may raise the height afterwards and keep these elements.
void cabecalhoInconsistencia(Relatorio &r, const QString &subtitulo, double W)
{
    r.cabecalhoPagina.altura = 17;
    r.cabecalhoPagina.texto(u"ERRO DE INCONSISTÊNCIA"_s, 0, 1, W, 7).bold().tamanho(14).alinhado(Qt::AlignHCenter);
    r.cabecalhoPagina.texto(subtitulo, 0, 8, W, 6).bold().tamanho(11).alinhado(Qt::AlignHCenter);
    r.cabecalhoPagina.linha(0, 15, W, 0.4);
}

// The brace that joins the two link lines and points at the warning.
void chave(QPainter &p, const QRectF &r)
{
    // The pen is a tenth of the box width in device pixels, at least 1. For example, 6 mm at 300
    // dpi is about 70.9 px, which gives a 7.09 px pen.
    QPen caneta(kVermelho, std::max(1.0, r.width() / 10));
    p.setPen(caneta);
    p.setRenderHint(QPainter::Antialiasing);
    // The arms start 15 % in (x0), the spine is at the centre (x1) and the tip stops 10 % short of
    // the right edge (x2), at mid-height ym.
    const double x0 = r.left() + r.width() * 0.15, x1 = r.center().x(), x2 = r.right() - r.width() * 0.1;
    const double ym = r.center().y();
    QPainterPath path(QPointF(x0, r.top()));
    path.quadTo(QPointF(x1, r.top()), QPointF(x1, r.top() + r.height() * 0.2));
    path.lineTo(QPointF(x1, ym - r.height() * 0.1));
    path.quadTo(QPointF(x1, ym), QPointF(x2, ym));
    path.quadTo(QPointF(x1, ym), QPointF(x1, ym + r.height() * 0.1));
    path.lineTo(QPointF(x1, r.bottom() - r.height() * 0.2));
    path.quadTo(QPointF(x1, r.bottom()), QPointF(x0, r.bottom()));
    p.drawPath(path);
}

} // namespace

Relatorio relatorioErroVinculos(const DadosRelatorio &cdsErro_VIN)
{
    Relatorio r;
    r.titulo = u"PROBLEMAS NO RELACIONAMENTO DE VINCULOS"_s;
    r.dados = cdsErro_VIN;
    const double W = r.pagina.paintRect(QPageLayout::Millimeter).width();
    cabecalhoInconsistencia(r, r.titulo, W);

    // The reference into r.detalhe stays valid because no other band is added to the list while d
    // is in use.
    BandaRelatorio &d = r.detalhe.emplaceBack();
    // 34 mm covers the elements down to the rule at 32.5 mm; only the wrapped explanation can grow
    // the band.
    d.altura = 34;
    d.texto(u"EMPENHO:"_s, 0, 2, 21, 5).bold();
    d.campo(u"NEMPG"_s, 21, 2, 30, 5);
    d.texto(u"VALOR:"_s, 55, 2, 14, 5).bold();
    // For example, 1234.56 prints as "1.234,56", and a null value prints as "".
    d.campo(u"VALOR"_s, 69, 2, 35, 5).formatado(formataValorBR);
    d.texto(u"FICHA:"_s, 110, 2, 14, 5).bold();
    d.campo(u"FICHA"_s, 124, 2, 30, 5);
    d.texto(u"DIFERÊNÇA:"_s, 0, 8, 40, 5).bold().colorido(kVermelho);

    // Lays out one link line: the label at 4 mm, then the group and code fields, the fixed text,
    // and the TCE link in bold ending at 146 mm, where the brace begins.
    auto linhaVinculo = [&](double y, const QString &rotulo, const QString &grupo, const QString &codigo,
                            const QString &tce) {
        d.texto(rotulo, 4, y, 36, 5).tamanho(8);
        d.campo(grupo, 40, y, 8, 5).tamanho(8);
        d.campo(codigo, 48, y, 10, 5).tamanho(8);
        d.texto(u"RELACIONADO COM O VINCULO DO TCE:"_s, 58, y, 58, 5).tamanho(8);
        d.campo(tce, 116, y, 30, 5).bold().tamanho(8);
    };
    linhaVinculo(14, u"VINCULO DO EMPENHO:"_s, u"GRUPO_EMP"_s, u"CODIGO_EMP"_s, u"VIN_TCE_EMPENHO"_s);
    linhaVinculo(20, u"VINCULO DA FICHA:"_s, u"GRUPO_FICHA"_s, u"CODIGO_FICHA"_s, u"VINCULO_FICHA"_s);
    // The brace runs from 13.5 to 25 mm, spanning both link lines at 14 and 20 mm.
    d.desenho(146, 13.5, 6, 11.5, chave);
    d.texto(u"Esses Códigos devem "_s, 153, 14, W - 153, 5).bold().tamanho(8).colorido(kVermelho);
    d.texto(u"ser iguais"_s, 153, 20, W - 153, 5).bold().tamanho(8).colorido(kVermelho);
    d.texto(u"Os codigos relacionados com os vinculos do TCE devem ser os mesmo no vinculo do EMPENHO e no vinculo da FICHA"_s,
            0, 26.5, W, 5)
        .quebrando()
        .tamanho(8.5);
    d.linha(0, 32.5, W, 0.3);

    r.rodapePadrao();
    return r;
}

Relatorio relatorioReceitasNivel11(const DadosRelatorio &cdsREC_ERRO)
{
    Relatorio r;
    r.titulo = u"PROBLEMAS NOS DESDOBRAMENTOS DAS CONTA DE RECEITA"_s;
    r.dados = cdsREC_ERRO;
    const double W = r.pagina.paintRect(QPageLayout::Millimeter).width();
    cabecalhoInconsistencia(r, r.titulo, W);
    // Column titles belong to the page header so that they repeat on every page.
    r.cabecalhoPagina.altura = 25;
    r.cabecalhoPagina.texto(u"RECEITA"_s, 0, 17, 50, 5).bold();
    r.cabecalhoPagina.texto(u"DESCRIÇÃO"_s, 52, 17, 120, 5).bold();
    // The same x and width as the NIVEL field, right-aligned, so the numbers line up under the
    // title.
    r.cabecalhoPagina.texto(u"NIVEL"_s, W - 18, 17, 18, 5).bold().alinhado(Qt::AlignRight);
    r.cabecalhoPagina.linha(0, 23, W, 0.3);

    BandaRelatorio &d = r.detalhe.emplaceBack();
    d.altura = 6;
    d.campo(u"CODRE"_s, 0, 1, 50, 5).bold().colorido(kVermelho);
    // The width W − 72 mm ends 2 mm before the NIVEL column at W − 18; long descriptions wrap and
    // grow the row.
    d.campo(u"NOMRE"_s, 52, 1, W - 52 - 20, 5).quebrando();
    d.campo(u"NIVEL"_s, W - 18, 1, 18, 5).alinhado(Qt::AlignRight);

    r.resumo.altura = 16;
    r.resumo.linha(0, 1.5, W, 0.4);
    r.resumo.texto(u"Corrija as receitas acima para que não utilizem o nível 11: retire o desdobramento do último nível de cada uma,"_s,
                   0, 4, W, 5)
        .quebrando();
    r.resumo.texto(u"de preferência sem deixar os níveis seguintes preenchidos com zeros."_s, 0, 10, W, 5).quebrando();

    r.rodapePadrao();
    return r;
}

} // namespace vedev
