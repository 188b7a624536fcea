/*
 * CamposLigados binds edit widgets to fields of the session. Changes made in a widget go through
 * digitado to SessaoEdicao::digita, and the session's signals refresh every bound widget through
 * atualiza. The m_atualizando flag stops each direction from echoing back into the other. An event
 * filter turns Return, Enter and the vertical arrows into focus moves, except for the arrows in
 * combos and for plain text editors, which are not filtered.
 */
#include "params/gui/CamposLigados.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace vedev::params {

CamposLigados::CamposLigados(SessaoEdicao &sessao, QObject *parent) : QObject(parent), m_sessao(sessao)
{
    connect(&m_sessao, &SessaoEdicao::reiniciado, this, &CamposLigados::atualiza);
    connect(&m_sessao, &SessaoEdicao::atualMudou, this, &CamposLigados::atualiza);
    connect(&m_sessao, &SessaoEdicao::valoresMudaram, this, &CamposLigados::atualiza);
}

void CamposLigados::digitado(const QString &campo, const db::Value &v)
{
    // Changes are ignored while widgets are being refreshed, outside edit mode, or when there is
    // no current row.
    if (m_atualizando || !m_sessao.emEdicao() || m_sessao.linhaAtual() < 0)
        return;
    if (v.toString() == m_sessao.valor(campo).toString())
        return; // nothing new: the row stays as it was
    m_atualizando = true; // the row's echo must not move the cursor being typed in
    m_sessao.digita(campo, v);
    m_atualizando = false;
}

void CamposLigados::liga(QLineEdit *e, const QString &campo)
{
    m_campos.append({e, campo});
    e->installEventFilter(this);
    // textChanged, not textEdited: text set through the accessibility
    // interface, pasted or set by code counts as much as typed text.
    connect(e, &QLineEdit::textChanged, this, [this, campo](const QString &t) { digitado(campo, t); });
}

void CamposLigados::liga(QComboBox *c, const QString &campo)
{
    m_campos.append({c, campo});
    c->setProperty("ligado", true);
    c->installEventFilter(this);
    connect(c, &QComboBox::currentIndexChanged, this, [this, c, campo] { digitado(campo, c->currentText()); });
    // An item chosen in the list while it is closed (as the accessibility
    // interface chooses) becomes the combo's value; while the list is open,
    // moving over it chooses nothing until the user confirms.
    connect(c->view()->selectionModel(), &QItemSelectionModel::currentChanged, c, [c](const QModelIndex &i) {
        // The move is applied only while the list is closed and the combo is enabled, and only
        // when it changes the row.
        if (i.isValid() && c->isEnabled() && !c->view()->isVisible() && i.row() != c->currentIndex())
            c->setCurrentIndex(i.row());
    });
    connect(c->view()->selectionModel(), &QItemSelectionModel::selectionChanged, c, [c](const QItemSelection &s) {
        if (!s.isEmpty() && c->isEnabled() && !c->view()->isVisible() && s.indexes().first().row() != c->currentIndex())
            c->setCurrentIndex(s.indexes().first().row());
    });
}

void CamposLigados::liga(QDateEdit *d, const QString &campo)
{
    m_campos.append({d, campo});
    d->installEventFilter(this);
    connect(d, &QDateEdit::userDateChanged, this, [this, d, campo](const QDate &data) {
        // The minimum date is the widget's way of showing an empty date, so choosing it stores a
        // null value.
        digitado(campo, data == d->minimumDate() ? db::Value() : db::Value(data));
    });
}

void CamposLigados::liga(QPlainTextEdit *m, const QString &campo)
{
    m_campos.append({m, campo});
    // No event filter is installed here, so Return keeps its usual meaning in the text editor
    // instead of moving focus.
    connect(m, &QPlainTextEdit::textChanged, this, [this, m, campo] { digitado(campo, m->toPlainText()); });
}

// Returns the first bound widget whose field matches without regard to case, or nullptr when none
// does.
QWidget *CamposLigados::controle(const QString &campo) const
{
    for (const auto &[w, c] : m_campos)
        if (c.compare(campo, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

void CamposLigados::atualiza()
{
    // Guards against reentry when setting a widget's text fires its own change signal.
    if (m_atualizando)
        return;
    m_atualizando = true;
    for (const auto &[w, campo] : std::as_const(m_campos)) {
        if (!w)
            continue;
        // With no current row, every widget shows empty.
        const db::Value v = m_sessao.linhaAtual() >= 0 ? m_sessao.valor(campo) : db::Value();
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setText(v.toString());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            mostraNaLista(c, v.toString());
        } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
            d->setDate(v.isNull() ? d->minimumDate() : v.toDate());
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
            // The text is replaced only when it differs, so an unchanged editor is left as it is.
            if (m->toPlainText() != v.toString())
                m->setPlainText(v.toString());
        }
    }
    m_atualizando = false;
}

// A stored value the list does not offer is shown as an extra item, so that
// it is seen (and kept) rather than shown blank; it leaves with the row.
void CamposLigados::mostraNaLista(QComboBox *c, const QString &texto)
{
    // Extra items added for an earlier row are removed first. For example, a row holding "Z"
    // outside the list adds "Z"; the next row holding a listed value removes it again.
    for (int i = c->count() - 1; i >= 0; --i)
        if (c->itemData(i, kPapelGuardado).toBool())
            c->removeItem(i);
    int i = c->findText(texto);
    if (i < 0 && !texto.isEmpty()) {
        c->addItem(texto);
        i = c->count() - 1;
        c->setItemData(i, true, kPapelGuardado);
    }
    // An empty text not in the list gives index -1, which leaves the combo with no item selected.
    c->setCurrentIndex(i);
}

// Converts a widget's content to a field value with the same rules as the change handlers,
// including the minimum date as null.
db::Value CamposLigados::conteudo(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *d = qobject_cast<QDateEdit *>(w))
        return d->date() == d->minimumDate() ? db::Value() : db::Value(d->date());
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    return db::Value();
}

void CamposLigados::gravaConteudo()
{
    if (!m_sessao.emEdicao() || m_sessao.linhaAtual() < 0)
        return;
    // Disabled widgets are skipped, and digitado drops any value equal to the stored one.
    for (const auto &[w, campo] : std::as_const(m_campos))
        if (w && w->isEnabled())
            digitado(campo, conteudo(w));
}

bool CamposLigados::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(o);
        const int k = static_cast<QKeyEvent *>(e)->key();
        const bool combo = qobject_cast<QComboBox *>(o);
        // Return, Enter and Down move focus forward and Up moves it back; in combos the arrows
        // keep their usual item browsing.
        const bool avanca = k == Qt::Key_Return || k == Qt::Key_Enter || (k == Qt::Key_Down && !combo);
        if (avanca || (k == Qt::Key_Up && !combo)) {
            QKeyEvent tab(QEvent::KeyPress, avanca ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &tab);
            // The original key event is consumed, so the widget never receives it.
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace vedev::params
