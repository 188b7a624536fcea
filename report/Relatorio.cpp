/*
 * Holds report data as rows of values under named fields and describes each report as bands of
 * elements placed in millimetres. It then lays these out and draws them on a paged device. paginar
 * turns the rows into a flow of items (group headers, details, group footers, summary) and
 * measures each item on the device. It then fills pages between the page header (plus the title on
 * the first page) and the page footer, deciding where runs of group headers break. desenha and
 * transbordamentos both call paginar and then draw or measure each placed band through the same
 * Contexto, so layout and output share one scale. gravaPdf validates the report and writes it at
 * 300 dpi through QSaveFile.
 */
#include "report/Relatorio.h"

#include "base/TextoBr.h"

#include "base/Errors.h"

#include <QFont>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>

using namespace Qt::StringLiterals;

namespace vedev {

// ---------------------------------------------------------------- data

void DadosRelatorio::adiciona(QList<db::Value> linha)
{
    // Short rows are padded with null values up to the field count, so any field column can be
    // read on any row. Longer rows are kept as they are.
    while (linha.size() < m_campos.size())
        linha.append(db::Value());
    m_linhas.append(std::move(linha));
}

int DadosRelatorio::coluna(QStringView campo) const
{
    // Linear, case-insensitive search. With duplicate names the first one wins, and -1 means no
    // field has that name.
    for (int i = 0; i < m_campos.size(); ++i)
        if (QStringView(m_campos.at(i)).compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const db::Value &DadosRelatorio::valor(int linha, int coluna) const
{
    // Both indexes must be in range; textoDe checks the row before calling this.
    return m_linhas.at(linha).at(coluna);
}

const db::Value &DadosRelatorio::valor(int linha, QStringView campo) const
{
    const int c = coluna(campo);
    // An unknown field name throws DatasetError instead of returning a value.
    if (c < 0)
        throw DatasetError(u"Field '%1' not found"_s.arg(campo));
    return valor(linha, c);
}

// ---------------------------------------------------------------- bands

namespace {

ElementoRelatorio &adicionaElemento(BandaRelatorio &b, ElementoRelatorio::Tipo tipo, const QString &texto,
                                    const QRectF &area)
{
    ElementoRelatorio e;
    e.tipo = tipo;
    e.texto = texto;
    e.area = area;
    b.elementos.append(std::move(e));
    // The reference points into the band's list and stays valid only until the next element is
    // appended. The chained setters (tamanho, alinhado) use it right away.
    return b.elementos.last();
}

} // namespace

ElementoRelatorio &BandaRelatorio::texto(const QString &t, double x, double y, double w, double h)
{
    return adicionaElemento(*this, ElementoRelatorio::Tipo::Texto, t, QRectF(x, y, w, h));
}

ElementoRelatorio &BandaRelatorio::campo(const QString &nome, double x, double y, double w, double h)
{
    return adicionaElemento(*this, ElementoRelatorio::Tipo::Campo, nome, QRectF(x, y, w, h));
}

ElementoRelatorio &BandaRelatorio::linha(double x, double y, double w, double espessura)
{
    // For lines, the rectangle's height holds the stroke thickness in mm, not the height of a box.
    return adicionaElemento(*this, ElementoRelatorio::Tipo::Linha, QString(), QRectF(x, y, w, espessura));
}

ElementoRelatorio &BandaRelatorio::pontilhada(double x, double y, double w, double espessura)
{
    return adicionaElemento(*this, ElementoRelatorio::Tipo::LinhaPontilhada, QString(),
                            QRectF(x, y, w, espessura));
}

ElementoRelatorio &BandaRelatorio::desenho(double x, double y, double w, double h,
                                           std::function<void(QPainter &, const QRectF &)> f)
{
    ElementoRelatorio &e = adicionaElemento(*this, ElementoRelatorio::Tipo::Desenho, QString(), QRectF(x, y, w, h));
    e.desenho = std::move(f);
    return e;
}

ElementoRelatorio &BandaRelatorio::pagina(const QString &modelo, double x, double y, double w, double h)
{
    return adicionaElemento(*this, ElementoRelatorio::Tipo::Pagina, modelo, QRectF(x, y, w, h));
}

ElementoRelatorio &BandaRelatorio::data(const QString &prefixo, double x, double y, double w, double h)
{
    return adicionaElemento(*this, ElementoRelatorio::Tipo::Data, prefixo, QRectF(x, y, w, h));
}

// ---------------------------------------------------------------- layout

namespace {

bool textual(const ElementoRelatorio &e)
{
    using T = ElementoRelatorio::Tipo;
    // Only these four kinds produce text. Lines and drawings are skipped when text height is
    // measured and when overflow is checked.
    return e.tipo == T::Texto || e.tipo == T::Campo || e.tipo == T::Pagina || e.tipo == T::Data;
}

QFont fonteDe(const ElementoRelatorio &e)
{
    // The first of the three families that is installed is used, at the element's size in points.
    QFont f(QStringList{u"Arial"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(e.pontos);
    f.setBold(e.negrito);
    return f;
}

// Everything one pass over a device needs: its scale and the report's data.
struct Contexto {
    const Relatorio &rel;
    const QPaintDevice &dev;
    double pxX; // device pixels per millimetre
    double pxY;

    Contexto(const Relatorio &r, const QPaintDevice &d)
        : rel(r), dev(d), pxX(d.logicalDpiX() / 25.4), pxY(d.logicalDpiY() / 25.4)
    {
    }

    QString textoDe(const ElementoRelatorio &e, int linha, int pagina, int paginas) const
    {
        using T = ElementoRelatorio::Tipo;
        QString t;
        switch (e.tipo) {
        case T::Texto:
            t = e.texto;
            break;
        case T::Campo:
            // A row outside the data, such as -1 for page bands, prints nothing.
            if (linha >= 0 && linha < rel.dados.linhas()) {
                const db::Value &v = rel.dados.valor(linha, e.texto);
                t = e.formato ? e.formato(v) : v.toString();
            }
            break;
        case T::Pagina:
            // The page text is a template: %1 takes the page and %2 the total, so "Página %1 de
            // %2" on page 2 of 5 reads "Página 2 de 5".
            t = e.texto.arg(pagina).arg(paginas);
            break;
        case T::Data:
            // The element's text is a prefix, followed by the printing date.
            t = e.texto + rel.dataImpressao.toString(u"dd/MM/yyyy"_s);
            break;
        default:
            break;
        }
        // Texts keep "\r" line breaks; the layout wants line separators.
        t.replace(u"\r\n"_s, QString(QChar::LineSeparator));
        t.replace(QLatin1Char('\r'), QChar::LineSeparator);
        t.replace(QLatin1Char('\n'), QChar::LineSeparator);
        return t;
    }

    // Lays the text out in device pixels; returns its height in pixels.
    double monta(QTextLayout &tl, const ElementoRelatorio &e) const
    {
        // Only the horizontal part of the alignment goes to the layout. The caller places the text
        // vertically using the height returned here.
        QTextOption op(e.alinhamento & Qt::AlignHorizontal_Mask);
        op.setWrapMode(e.quebra ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        tl.setTextOption(op); // the font came with the layout, sized for the device
        const double largura = e.area.width() * pxX;
        double y = 0;
        tl.beginLayout();
        // Lines are stacked from y=0 at the element's width in pixels. Even with NoWrap, each line
        // separator starts a new line.
        for (QTextLine l = tl.createLine(); l.isValid(); l = tl.createLine()) {
            l.setLineWidth(largura);
            l.setPosition(QPointF(0, y));
            y += l.height();
        }
        tl.endLayout();
        return y;
    }

    // Height in mm of an element once its text is laid out.
    double alturaElemento(const ElementoRelatorio &e, int linha) const
    {
        // Non-wrapping or non-text elements keep their designed height. Wrapping text can grow but
        // never falls below that height.
        if (!e.quebra || !textual(e))
            return e.area.height();
        // Page 1 of 1 is used only to measure the text.
        QTextLayout tl(textoDe(e, linha, 1, 1), fonteDe(e), &dev);
        return std::max(e.area.height(), monta(tl, e) / pxY);
    }

    double alturaBanda(const BandaRelatorio *b, int linha) const
    {
        if (!b)
            return 0;
        // A band is as tall as its declared height or the lowest bottom of its elements, whichever
        // is larger. For example, altura 8 with an element at y=6 that grows to 4 mm gives 10.
        double h = b->altura;
        for (const ElementoRelatorio &e : b->elementos)
            h = std::max(h, e.area.y() + alturaElemento(e, linha));
        return h;
    }
};

// One step of the report's flow: the bands printed for one row (a group
// header or footer, the detail, the summary).
struct Item {
    QList<const BandaRelatorio *> bandas;
    int linha = -1;
    int grupo = -1; // level when this is a group header
    int fim = -1;   // for a group header: the item after the group's footer
};

// For each row, finds the outermost group level whose key differs from the previous row. It closes
// the groups from the innermost level out to that level, adding their footers against the previous
// row, then opens headers from that level inward and adds the detail. Example with groups A and B
// and keys (1,x),(1,y): row 1 changes at level 1, so B's footer for row 0 is added and a new B
// header opens, while A stays open.
QList<Item> fluxo(const Relatorio &rel)
{
    QList<Item> itens;
    const int n = rel.dados.linhas();
    const int G = int(rel.grupos.size());
    // Index in itens of each level's open header, so fecha can record where that group ends.
    QList<int> abertos(G, -1);
    auto chave = [&](int linha, int g) { return rel.dados.valor(linha, rel.grupos.at(g).campo).toString(); };
    auto fecha = [&](int g, int linha) {
        const BandaRelatorio &r = rel.grupos.at(g).rodape;
        if (!r.vazia())
            itens.append(Item{{&r}, linha, -1, -1});
        // fim is the index right after the footer, or right after the last item when the footer is
        // empty. manterJunto uses it to sum the whole group.
        itens[abertos.at(g)].fim = int(itens.size());
    };
    QList<const BandaRelatorio *> detalhe;
    for (const BandaRelatorio &b : rel.detalhe)
        detalhe.append(&b);

    for (int i = 0; i < n; ++i) {
        // G means no key changed, so no group closes or opens before this row's detail.
        int nivel = G;
        // The first row opens every level.
        if (i == 0) {
            nivel = 0;
        } else {
            for (int g = 0; g < G; ++g)
                if (chave(i, g) != chave(i - 1, g)) {
                    nivel = g;
                    break;
                }
            for (int g = G - 1; g >= nivel; --g)
                fecha(g, i - 1);
        }
        for (int g = nivel; g < G; ++g) {
            abertos[g] = int(itens.size());
            const BandaRelatorio &c = rel.grupos.at(g).cabecalho;
            // An empty header still gets an item with no bands, so the group's start and end are
            // still tracked.
            itens.append(Item{c.vazia() ? QList<const BandaRelatorio *>{} : QList<const BandaRelatorio *>{&c}, i, g, -1});
        }
        itens.append(Item{detalhe, i, -1, -1});
    }
    // After the last row every open group closes, innermost first. With no rows, nothing was
    // opened and nothing closes.
    if (n > 0)
        for (int g = G - 1; g >= 0; --g)
            fecha(g, n - 1);
    if (!rel.resumo.vazia())
        itens.append(Item{{&rel.resumo}, n - 1, -1, -1});
    return itens;
}

} // namespace

Relatorio::Relatorio()
    : pagina(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6.35, 6.35, 6.35, 6.35),
             QPageLayout::Millimeter),
      dataImpressao(QDate::currentDate())
{
}

void Relatorio::rodapePadrao()
{
    // The footer's width follows the page's printable width in mm.
    const double largura = pagina.paintRect(QPageLayout::Millimeter).width();
    rodapePagina = BandaRelatorio{};
    rodapePagina.altura = 8;
    rodapePagina.linha(0, 1, largura, 0.2);
    // An empty prefix prints the date alone. Both texts are 8 points, and the page number sits
    // right-aligned in the last 60 mm.
    rodapePagina.data(QString(), 0, 2.5, 60, 5).tamanho(8);
    rodapePagina.pagina(u"Página %1 de %2"_s, largura - 60, 2.5, 60, 5).tamanho(8).alinhado(Qt::AlignRight | Qt::AlignTop);
}

void Relatorio::valida() const
{
    auto confere = [&](const QString &campo) {
        if (dados.coluna(campo) < 0)
            throw DatasetError(u"%1: Field '%2' not found"_s.arg(titulo, campo));
    };
    auto confereBanda = [&](const BandaRelatorio &b) {
        for (const ElementoRelatorio &e : b.elementos)
            if (e.tipo == ElementoRelatorio::Tipo::Campo)
                confere(e.texto);
    };
    // Every Campo element in every band, and each group's key field, must exist in the data. The
    // first missing one throws, naming the report title.
    confereBanda(cabecalhoPagina);
    confereBanda(tituloRelatorio);
    for (const GrupoRelatorio &g : grupos) {
        confere(g.campo);
        confereBanda(g.cabecalho);
        confereBanda(g.rodape);
    }
    for (const BandaRelatorio &b : detalhe)
        confereBanda(b);
    confereBanda(resumo);
    confereBanda(rodapePagina);
}

QList<Relatorio::Pagina> Relatorio::paginar(const QPaintDevice &dispositivo) const
{
    // Throws before anything is measured if a field is missing.
    valida();
    const Contexto ctx(*this, dispositivo);
    const QList<Item> itens = fluxo(*this);
    QList<double> alturas;
    alturas.reserve(itens.size());
    // Each item's height is the sum of all its bands, measured against the item's row.
    for (const Item &it : itens) {
        double h = 0;
        for (const BandaRelatorio *b : it.bandas)
            h += ctx.alturaBanda(b, it.linha);
        alturas.append(h);
    }
    auto soma = [&](int de, int ate) {
        double h = 0;
        // Sums heights from de up to, but not including, ate, stopping at the end of the list.
        for (int i = de; i < ate && i < alturas.size(); ++i)
            h += alturas.at(i);
        return h;
    };

    // Device height converted to mm; the page arithmetic below is all in mm.
    const double alturaUtil = dispositivo.height() / ctx.pxY;
    const double hCab = ctx.alturaBanda(&cabecalhoPagina, -1);
    const double hTit = ctx.alturaBanda(&tituloRelatorio, -1);
    const double hRod = ctx.alturaBanda(&rodapePagina, -1);
    // The body must end above the page footer, which is placed at limite.
    const double limite = alturaUtil - hRod;

    QList<Pagina> paginas;
    double y = 0;
    double topo = 0;        // where the body starts on the current page
    bool temCorpo = false;  // a detail, footer or summary is already on the page
    // Starts a page: the header goes at the top of every page, the title only on the first, and
    // the footer at limite. topo then marks where the body starts.
    auto novaPagina = [&]() {
        paginas.append(Pagina{});
        Pagina &p = paginas.last();
        y = 0;
        if (!cabecalhoPagina.vazia()) {
            p.append(Colocacao{&cabecalhoPagina, -1, 0, hCab});
            y += hCab;
        }
        if (paginas.size() == 1 && !tituloRelatorio.vazia()) {
            p.append(Colocacao{&tituloRelatorio, -1, y, hTit});
            y += hTit;
        }
        if (!rodapePagina.vazia())
            p.append(Colocacao{&rodapePagina, -1, limite, hRod});
        topo = y;
        temCorpo = false;
    };
    novaPagina();

    for (int i = 0; i < itens.size(); ++i) {
        const Item &it = itens.at(i);
        // A chain is a run of consecutive group headers, starting at the first header that follows
        // a non-header item.
        const bool inicioCadeia = it.grupo >= 0 && (i == 0 || itens.at(i - 1).grupo < 0);
        // While the page holds no body yet, headers never force a break. A group taller than a
        // page therefore cannot keep pushing itself onto new pages.
        if (inicioCadeia && temCorpo) {
            // Decide once for the run of group headers that opens here.
            int fimCadeia = i;
            while (fimCadeia < itens.size() && itens.at(fimCadeia).grupo >= 0)
                ++fimCadeia;
            bool quebra = false;
            for (int j = i; j < fimCadeia; ++j) {
                const GrupoRelatorio &g = grupos.at(itens.at(j).grupo);
                if (g.novaPagina)
                    quebra = true;
                if (g.manterJunto) {
                    const double total = soma(i, itens.at(j).fim);
                    // manterJunto moves the group to a new page only when it does not fit here but
                    // would fit on a fresh page. For example, with limite 280, y 250, topo 20 and
                    // a group of 50 mm: 300 > 280 and 70 <= 280, so the page breaks.
                    if (y + total > limite && topo + total <= limite)
                        quebra = true;
                }
            }
            // Headers never stay alone at the bottom of a page.
            if (y + soma(i, fimCadeia + 1) > limite)
                quebra = true;
            // The run's sum goes one item past the headers, taking in the first detail, so the
            // headers move along with it.
            if (quebra)
                novaPagina();
        } else if (it.grupo < 0 && temCorpo && y + alturas.at(i) > limite) {
            // Any other item that would cross limite starts a new page, unless the page has no
            // body yet. In that case it is placed on the current page whatever its height.
            novaPagina();
        }
        for (const BandaRelatorio *b : it.bandas) {
            const double h = ctx.alturaBanda(b, it.linha);
            paginas.last().append(Colocacao{b, it.linha, y, h});
            y += h;
        }
        // Headers never count as body, and neither do items of zero height.
        if (it.grupo < 0 && alturas.at(i) > 0)
            temCorpo = true;
    }
    return paginas;
}

QStringList Relatorio::transbordamentos(const QPaintDevice &dispositivo) const
{
    // Pages are laid out first, so Pagina texts get their real page number and total.
    const QList<Pagina> paginas = paginar(dispositivo);
    const Contexto ctx(*this, dispositivo);
    QStringList r;
    for (int p = 0; p < paginas.size(); ++p)
        for (const Colocacao &c : paginas.at(p))
            for (const ElementoRelatorio &e : c.banda->elementos) {
                // Only non-wrapping text can overflow; wrapping text grows taller instead.
                if (!textual(e) || e.quebra)
                    continue;
                QTextLayout tl(ctx.textoDe(e, c.linha, p + 1, int(paginas.size())), fonteDe(e), &dispositivo);
                ctx.monta(tl, e);
                double largura = 0;
                for (int i = 0; i < tl.lineCount(); ++i)
                    largura = std::max(largura, tl.lineAt(i).naturalTextWidth());
                const double mm = largura / ctx.pxX;
                // A tolerance of 0.01 mm absorbs rounding. Each distinct message is listed only
                // once, however many pages repeat it.
                if (mm > e.area.width() + 0.01) {
                    const QString item = u"%1 (%2 > %3 mm)"_s.arg(tl.text()).arg(mm, 0, 'f', 1).arg(e.area.width());
                    if (!r.contains(item))
                        r << item;
                }
            }
    return r;
}

namespace {

// save/restore that also holds when an element's drawing throws.
struct EstadoPintor {
    QPainter &p;
    explicit EstadoPintor(QPainter &pintor) : p(pintor) { p.save(); }
    ~EstadoPintor() { p.restore(); }
};

void desenhaBanda(QPainter &p, const Contexto &ctx, const Relatorio::Colocacao &c, int pagina, int paginas)
{
    using T = ElementoRelatorio::Tipo;
    for (const ElementoRelatorio &e : c.banda->elementos) {
        // Wrapped text gets its measured height, so its rectangle matches the space paginar gave
        // it.
        const double altura = ctx.alturaElemento(e, c.linha);
        const QRectF r(e.area.x() * ctx.pxX, (c.y + e.area.y()) * ctx.pxY, e.area.width() * ctx.pxX,
                       altura * ctx.pxY);
        const EstadoPintor estado(p);
        switch (e.tipo) {
        case T::Linha:
        case T::LinhaPontilhada: {
            // The pen width comes from the thickness in mm, with a minimum of one device pixel.
            // For example, 0.2 mm at 300 dpi is about 2.4 px.
            QPen caneta(e.cor, std::max(1.0, e.area.height() * ctx.pxY));
            caneta.setStyle(e.tipo == T::Linha ? Qt::SolidLine : Qt::DotLine);
            caneta.setCapStyle(Qt::FlatCap);
            p.setPen(caneta);
            // Drawn along the rectangle's vertical centre with flat caps, so the stroke covers x
            // to x+w.
            const double ym = r.center().y();
            p.drawLine(QPointF(r.left(), ym), QPointF(r.right(), ym));
            break;
        }
        case T::Desenho:
            if (e.desenho)
                e.desenho(p, r);
            break;
        default: {
            QTextLayout tl(ctx.textoDe(e, c.linha, pagina, paginas), fonteDe(e), &ctx.dev);
            const double h = ctx.monta(tl, e);
            double dy = 0;
            // Vertical alignment is applied here, inside the element's rectangle. Text taller than
            // the rectangle starts at its top, because dy is clamped to 0.
            if (e.alinhamento & Qt::AlignVCenter)
                dy = (r.height() - h) / 2;
            else if (e.alinhamento & Qt::AlignBottom)
                dy = r.height() - h;
            p.setPen(e.cor);
            tl.draw(&p, QPointF(r.left(), r.top() + std::max(0.0, dy)));
            break;
        }
        }
    }
}

} // namespace

void Relatorio::configura(QPagedPaintDevice &dispositivo) const
{
    dispositivo.setPageLayout(pagina);
}

int Relatorio::desenha(QPagedPaintDevice &dispositivo) const
{
    const QList<Pagina> paginas = paginar(dispositivo);
    const Contexto ctx(*this, dispositivo);
    QPainter p;
    // A painter that cannot start on the device raises FileError naming the report.
    if (!p.begin(&dispositivo))
        throw FileError(u"Não foi possível iniciar a impressão do relatório \"%1\"."_s.arg(titulo));
    for (int i = 0; i < paginas.size(); ++i) {
        // newPage comes before every page but the first, since begin already opened page one.
        if (i > 0)
            dispositivo.newPage();
        for (const Colocacao &c : paginas.at(i))
            desenhaBanda(p, ctx, c, i + 1, int(paginas.size()));
    }
    p.end();
    return int(paginas.size());
}

int Relatorio::gravaPdf(const QString &caminho) const
{
    // Validation runs before the file is opened, so a missing field throws before any file is
    // opened.
    valida();
    // Written beside and renamed over: a failed write keeps an older file whole.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw FileError(u"Não foi possível gravar o relatório em \"%1\": %2"_s.arg(caminho, arquivo.errorString()));
    int n = 0;
    {
        // The writer lives in its own block, so it is destroyed, and done with the file, before
        // commit.
        QPdfWriter pdf(&arquivo);
        pdf.setTitle(titulo);
        pdf.setCreator(u"VED-EV"_s);
        pdf.setResolution(300);
        configura(pdf);
        n = desenha(pdf);
    }
    // commit replaces the target only on success. On failure the older file stays and FileError is
    // raised.
    if (!arquivo.commit())
        throw FileError(u"Não foi possível gravar o relatório em \"%1\": %2"_s.arg(caminho, arquivo.errorString()));
    return n;
}

QString formataValorBR(const db::Value &v)
{
    // A null value gives empty text.
    if (v.isNull())
        return QString();
    db::Decimal d;
    if (v.isDecimal() || v.isInteger()) {
        d = v.toDecimal();
    } else if (v.isText()) {
        const auto lido = db::Decimal::parse(v.toString().trimmed());
        // Text that does not parse as a decimal is returned unchanged.
        if (!lido)
            return v.toString();
        d = *lido;
    } else {
        const double x = v.toDouble();
        // Any other value goes through double and is rounded to cents: 7.25 becomes 725 at scale
        // 2.
        const qint64 centavos = qRound64(x * 100.0);
        d = db::Decimal{centavos, 2};
    }
    return valorBr(d.units, d.scale);
}

} // namespace vedev
