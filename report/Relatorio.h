#pragma once
// A small banded report renderer on QPainter: page header, optional title,
// nested groups (header/footer, new page per group, keep together), detail
// bands that grow with wrapped text, summary and page footer. It paginates
// against the device it paints on and renders to any QPagedPaintDevice
// (QPdfWriter here, QPrinter through the preview of the window library).
// Positions and sizes are millimetres relative to the band's top-left corner.
#include "db/RecordSet.h"
#include "db/Value.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace vedev {

// Rows of named values feeding a report (a copy: the report keeps no pointer
// into the record set it came from).
class DadosRelatorio {
public:
    DadosRelatorio() = default;
    explicit DadosRelatorio(QStringList campos) : m_campos(std::move(campos)) {}

    // The visible rows of a record set, in its current order and filter.
    // Inline so that code building reports from plain rows needs no record set.
    static DadosRelatorio de(const db::RecordSet &rs)
    {
        QStringList campos;
        for (const db::FieldDef &f : rs.fields())
            campos << f.name;
        DadosRelatorio d(campos);
        if (!rs.isActive())
            return d;
        const int n = rs.recordCount();
        for (int i = 0; i < n; ++i) {
            QList<db::Value> linha;
            linha.reserve(campos.size());
            for (int c = 0; c < campos.size(); ++c)
                linha << rs.at(i, c);
            d.adiciona(std::move(linha));
        }
        return d;
    }

    void adiciona(QList<db::Value> linha); // missing trailing values are null
    const QStringList &campos() const { return m_campos; }
    int coluna(QStringView campo) const; // case-insensitive, -1 when unknown
    int linhas() const { return int(m_linhas.size()); }
    const db::Value &valor(int linha, int coluna) const;
    const db::Value &valor(int linha, QStringView campo) const; // DatasetError when unknown

private:
    QStringList m_campos;
    QList<QList<db::Value>> m_linhas;
};

// One printed item of a band.
struct ElementoRelatorio {
    enum class Tipo {
        Texto,           // fixed text
        Campo,           // a field of the current row, through `formato` when set
        Linha,           // horizontal line across `area` at its vertical middle
        LinhaPontilhada, // the same, dotted
        Desenho,         // `desenho` paints inside `area`
        Pagina,          // `texto` with %1 = page number, %2 = page count
        Data,            // the report's date, dd/mm/yyyy, after `texto`
    };
    Tipo tipo = Tipo::Texto;
    QString texto;           // Texto/Pagina/Data: the text; Campo: the field name
    QRectF area;             // mm, relative to the band
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
    bool quebra = false;     // wrap within the width and grow downwards (the band grows)
    bool negrito = false;
    double pontos = 9;       // font size
    QColor cor = Qt::black;
    std::function<QString(const db::Value &)> formato;
    std::function<void(QPainter &, const QRectF &)> desenho; // device pixels rectangle

    // Chainable setters for building bands tersely.
    ElementoRelatorio &bold(bool b = true) { negrito = b; return *this; }
    ElementoRelatorio &tamanho(double p) { pontos = p; return *this; }
    ElementoRelatorio &colorido(const QColor &c) { cor = c; return *this; }
    ElementoRelatorio &alinhado(Qt::Alignment a) { alinhamento = a; return *this; }
    ElementoRelatorio &quebrando(bool q = true) { quebra = q; return *this; }
    ElementoRelatorio &formatado(std::function<QString(const db::Value &)> f) { formato = std::move(f); return *this; }
};

// A band: a minimum height and its elements. Its printed height is the
// largest of that height and the bottom of every (grown) element.
struct BandaRelatorio {
    double altura = 0; // mm
    QList<ElementoRelatorio> elementos;

    bool vazia() const { return altura <= 0 && elementos.isEmpty(); }

    ElementoRelatorio &texto(const QString &t, double x, double y, double w, double h);
    ElementoRelatorio &campo(const QString &nome, double x, double y, double w, double h);
    ElementoRelatorio &linha(double x, double y, double w, double espessura = 0.3);
    ElementoRelatorio &pontilhada(double x, double y, double w, double espessura = 0.3);
    ElementoRelatorio &desenho(double x, double y, double w, double h,
                               std::function<void(QPainter &, const QRectF &)> f);
    ElementoRelatorio &pagina(const QString &modelo, double x, double y, double w, double h);
    ElementoRelatorio &data(const QString &prefixo, double x, double y, double w, double h);
};

// A group breaks whenever the text of its field changes from one row to the
// next (rows are taken in the order given); an outer break also breaks the
// inner groups.
struct GrupoRelatorio {
    QString campo;
    bool novaPagina = false;  // every group but one that opens a page starts a new page
    bool manterJunto = false; // moved whole to the next page when it fits there and not here
    BandaRelatorio cabecalho;
    BandaRelatorio rodape;
};

class Relatorio {
public:
    Relatorio();

    QString titulo;                // document name (PDF title, preview caption)
    QPageLayout pagina;            // A4 portrait, margins 6.35 mm by default
    QDate dataImpressao;           // the Data elements; today by default
    BandaRelatorio cabecalhoPagina; // top of every page
    BandaRelatorio tituloRelatorio; // below the page header, first page only
    QList<GrupoRelatorio> grupos;  // outermost first
    QList<BandaRelatorio> detalhe; // per row, kept together on one page
    BandaRelatorio resumo;         // after the last row
    BandaRelatorio rodapePagina;   // bottom of every page
    DadosRelatorio dados;

    // The standard footer: date at the left, "Página X de Y" at the right.
    void rodapePadrao();

    // Lays the report out for the device and paints every page on it; the
    // device's page layout is used as it is (see configura).
    // Returns the number of pages. DatasetError when an element names an unknown field.
    int desenha(QPagedPaintDevice &dispositivo) const;
    // Gives the device the report's page layout.
    void configura(QPagedPaintDevice &dispositivo) const;
    // Writes the report as PDF; FileError with a Portuguese message when the
    // file cannot be written. Returns the number of pages.
    int gravaPdf(const QString &caminho) const;

    // Page layout only (no painting): the pages and, per page, the rows whose
    // detail starts there (-1 for bands without a row). Used by tests and by
    // callers that only need the count.
    struct Colocacao {
        const BandaRelatorio *banda;
        int linha;    // row of the data, -1 when none
        double y;     // mm from the top of the printable area
        double altura;
    };
    using Pagina = QList<Colocacao>;
    QList<Pagina> paginar(const QPaintDevice &dispositivo) const;

    // Texts that do not wrap and are wider than their box with this data, as
    // "<text> (<width> > <box> mm)": a layout check for tests with wide values.
    QStringList transbordamentos(const QPaintDevice &dispositivo) const;

private:
    void valida() const;
};

// Brazilian amount "#,0.00;-#,0.00": 1.234,56 and -1.234,56; null gives "".
// Decimals are rounded exactly (half away from zero), floats through the locale.
QString formataValorBR(const db::Value &v);

} // namespace vedev
