#include "params/gui/Grade.h"

#include "params/gui/Cores.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QFontMetrics>

namespace vedev::params {

namespace {

bool teclaDeFuncao(int k) { return k >= Qt::Key_F1 && k <= Qt::Key_F12; }

} // namespace

class DelegadoGrade : public QStyledItemDelegate {
public:
    explicit DelegadoGrade(GradeParametros &g) : QStyledItemDelegate(&g), m_g(g) {}

    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &i) const override
    {
        const bool marcada = (opcao.state & QStyle::State_Selected) || (opcao.state & QStyle::State_HasFocus);
        PinturaCelula c;
        c.fundo = (i.row() + 1) % 2 ? m_g.impar : m_g.par;
        if (marcada)
            c.fundo = m_g.selecionada;
        if (m_g.pinta)
            m_g.pinta(i, marcada, c);
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, i);
        p->fillRect(o.rect, c.fundo);
        QFont fonte = o.font;
        fonte.setBold(c.negrito);
        p->save();
        p->setFont(fonte);
        p->setPen(c.texto);
        const QRect r = o.rect.adjusted(3, 0, -3, 0);
        p->drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter), QFontMetrics(fonte).elidedText(o.text, Qt::ElideRight, r.width()));
        p->restore();
    }

    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *e = QStyledItemDelegate::createEditor(pai, o, i);
        m_g.m_editor = e;
        return e;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && teclaDeFuncao(static_cast<QKeyEvent *>(e)->key())) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            m_g.gravaEditor();
            emit m_g.teclaFuncao(k);
            return true;
        }
        if (e->type() == QEvent::KeyPress && o == m_g.m_editor) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                // Written now, to the cell the editor belongs to: the base class
                // would queue it, and keys typed meanwhile would reach the editor
                // or the grid in between.
                m_g.gravaEditor();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    GradeParametros &m_g;
};

GradeParametros::GradeParametros(ModeloRegistros &modelo, QWidget *parent)
    : QTableView(parent), impar(kGradeBege), par(kLinhaPar), selecionada(kCelulaSelecionada), m_modelo(modelo)
{
    setModel(&m_modelo);
    setItemDelegate(new DelegadoGrade(*this));
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(22);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < m_modelo.columnCount(); ++c)
        if (m_modelo.colunaGrade(c).largura > 0)
            setColumnWidth(c, m_modelo.colunaGrade(c).largura);
    alargaParaTitulos();
    // Edit-mode titles are longer ("Identificador (F2)").
    connect(&m_modelo, &QAbstractItemModel::headerDataChanged, this, [this] { alargaParaTitulos(); });
    modoEdicao(false);
    SessaoEdicao &s = m_modelo.sessao();
    connect(&s, &SessaoEdicao::reiniciado, this, [this] { sincroniza(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &) {
                if (atual.isValid() && atual.row() != m_modelo.sessao().linhaAtual()
                    && !m_modelo.sessao().vaiPara(atual.row()))
                    sincroniza(); // the row being left was refused: stay on it
            });
    // A row selected without moving the cursor (through the accessibility
    // interface) becomes the current row: the actions work on what is selected.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selecao, const QItemSelection &) {
                if (selecao.isEmpty())
                    return;
                const QModelIndex i = selecao.indexes().first();
                const QModelIndex atual = currentIndex();
                if (selectionBehavior() == SelectItems) {
                    if (i != atual)
                        selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
                } else if (i.row() != atual.row()) {
                    selectionModel()->setCurrentIndex(m_modelo.index(i.row(), atual.isValid() ? atual.column() : i.column()),
                                                      QItemSelectionModel::NoUpdate);
                }
            });
}

void GradeParametros::alargaParaTitulos()
{
    // A column is never narrower than its title: a cut title names nothing.
    QHeaderView *h = horizontalHeader();
    for (int c = 0; c < m_modelo.columnCount(); ++c) {
        const int precisa = h->sectionSizeHint(c);
        if (h->sectionSize(c) < precisa)
            h->resizeSection(c, precisa);
    }
}

void GradeParametros::sincroniza()
{
    const int linha = m_modelo.sessao().linhaAtual();
    if (linha < 0 || linha >= m_modelo.rowCount())
        return;
    const int coluna = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex i = m_modelo.index(linha, qMax(0, coluna));
    selectionModel()->setCurrentIndex(i, selectionBehavior() == SelectRows
                                             ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                             : QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void GradeParametros::modoEdicao(bool edicao)
{
    setSelectionBehavior(edicao ? SelectItems : SelectRows);
    setSelectionMode(SingleSelection);
    // No SelectedClicked: a click on the current cell would open its editor
    // after the double-click interval on whatever cell is current by then,
    // and keys typed before that moved the current cell (see keyboardSearch).
    setEditTriggers(edicao ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
    sincroniza();
    viewport()->update();
}

void GradeParametros::gravaEditor()
{
    if (m_editor) {
        QWidget *e = m_editor;
        m_editor = nullptr;
        commitData(e);
        closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

void GradeParametros::descartaEditor()
{
    if (m_editor) {
        QWidget *e = m_editor;
        m_editor = nullptr;
        closeEditor(e, QAbstractItemDelegate::RevertModelCache);
    }
}

void GradeParametros::keyPressEvent(QKeyEvent *e)
{
    if (teclaDeFuncao(e->key())) {
        emit teclaFuncao(e->key());
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && editTriggers() == NoEditTriggers) {
        emit confirmaLinha();
        return;
    }
    QTableView::keyPressEvent(e);
}

void GradeParametros::keyboardSearch(const QString &busca)
{
    // While editing, a key that could not open the cell's editor must not
    // jump to another row whose text begins with it: the next keys would be
    // typed into that row.
    if (editTriggers() != NoEditTriggers)
        return;
    QTableView::keyboardSearch(busca);
}

void GradeParametros::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (editTriggers() == NoEditTriggers && indexAt(e->position().toPoint()).isValid()) {
        emit confirmaLinha();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

} // namespace vedev::params
