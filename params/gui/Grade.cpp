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
    modoEdicao(false);
    SessaoEdicao &s = m_modelo.sessao();
    connect(&s, &SessaoEdicao::reiniciado, this, [this] { sincroniza(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &) {
                if (atual.isValid() && atual.row() != m_modelo.sessao().linhaAtual()
                    && !m_modelo.sessao().vaiPara(atual.row()))
                    sincroniza(); // the row being left was refused: stay on it
            });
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
    setEditTriggers(edicao ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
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

void GradeParametros::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (editTriggers() == NoEditTriggers && indexAt(e->position().toPoint()).isValid()) {
        emit confirmaLinha();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

} // namespace vedev::params
