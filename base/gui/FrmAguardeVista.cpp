/*
 * Shows a borderless wait window and ties its life to a scope. AguardeEscopo frees any window the
 * program-wide QPointer still holds, builds a new one, and switches it to progress mode when given
 * a positive count. It then shows and repaints the window, and its destructor frees it. The window
 * sets the wait cursor when shown and restores it when hidden or destroyed, with m_cursor pairing
 * each set with one restore. avanca moves the bar one step and runs pending events.
 */
#include "base/gui/FrmAguardeVista.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vedev {

// QPointer turns null once the window is deleted, so holders can test it, and deleting its data()
// when empty does nothing.
QPointer<TfrmAguardeVista> frmAguardeVista;

TfrmAguardeVista::TfrmAguardeVista(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    // With deletion on close off, closing only hides the window; freeing it is left to its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(400, 100);
    setWindowOpacity(230.0 / 255.0);
    setStyleSheet(QStringLiteral("TfrmAguardeVista { background: #f4f6f8; border: 1px solid #7a8a99; }"));

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    picture->setGeometry(8, 8, 32, 32);

    lblCaption = new QLabel(QStringLiteral("Aguarde..."), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(16);
    lblCaption->setFont(f);
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setGeometry(8, 20, 384, 24);

    Lmens1 = new QLabel(QStringLiteral("..."), this);
    Lmens1->setObjectName(QStringLiteral("Lmens1"));
    Lmens1->setAlignment(Qt::AlignCenter);
    Lmens1->setGeometry(8, 50, 384, 18);

    PROGRESS = new QProgressBar(this);
    PROGRESS->setObjectName(QStringLiteral("PROGRESS"));
    PROGRESS->setGeometry(5, 100 - 16 - 4, 390, 16);
    // A maximum of 1 keeps the bar hidden, since showEvent shows it only above 1; so a count of 1
    // gives progress mode with no bar.
    PROGRESS->setMaximum(1);
    PROGRESS->setFormat(QStringLiteral("%p%"));
    PROGRESS->hide();

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmAguardeVista::~TfrmAguardeVista()
{
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

void TfrmAguardeVista::avanca()
{
    PROGRESS->setValue(PROGRESS->value() + 1);
    QCoreApplication::processEvents();
}

void TfrmAguardeVista::showEvent(QShowEvent *e)
{
    // The flag stops a second show from stacking another override cursor that a single restore
    // would not undo.
    if (!m_cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    if (tag == 99) {
        PROGRESS->setVisible(PROGRESS->maximum() > 1);
        lblCaption->setText(QStringLiteral("Aguarde..."));
    } else {
        PROGRESS->hide();
    }
    QWidget::showEvent(e);
    QCoreApplication::processEvents();
}

void TfrmAguardeVista::hideEvent(QHideEvent *e)
{
    if (m_cursor) {
        QApplication::restoreOverrideCursor();
        m_cursor = false;
    }
    QWidget::hideEvent(e);
}

AguardeEscopo::AguardeEscopo(QWidget *owner, const QString &caption, int maximo)
{
    delete frmAguardeVista.data();
    m_janela = new TfrmAguardeVista(owner);
    frmAguardeVista = m_janela;
    if (maximo > 0) {
        m_janela->tag = 99;
        m_janela->PROGRESS->setMaximum(maximo);
        m_janela->PROGRESS->setValue(0);
    }
    if (!caption.isEmpty())
        m_janela->lblCaption->setText(caption);
    m_janela->show();
    m_janela->repaint();
}

AguardeEscopo::~AguardeEscopo()
{
    delete m_janela; // clears the program-wide reference through QPointer
}

} // namespace vedev
