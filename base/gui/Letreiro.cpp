/*
 * A timer fires passo every kIntervaloMs, adding kPixelsPorPasso to the offset and repainting the
 * contents; paintEvent turns the offset into the text's x.
 */
#include "base/gui/Letreiro.h"

#include <QPainter>

namespace vedev {

Letreiro::Letreiro(const QString &texto, QWidget *parent) : QLabel(texto, parent)
{
    setAccessibleName(texto);
    m_timer.setInterval(kIntervaloMs);
    connect(&m_timer, &QTimer::timeout, this, &Letreiro::passo);
    m_timer.start();
}

void Letreiro::passo()
{
    m_deslocamento += kPixelsPorPasso;
    update(contentsRect());
}

void Letreiro::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(2, 0, -2, 0);
    p.setClipRect(r);
    // The text enters at the right edge, leaves at the left, then starts over.
    const int largura = fontMetrics().horizontalAdvance(text());
    const int ciclo = r.width() + largura;
    // With a 100 px pane and 60 px text the cycle is 160: offset 10 puts the text at right minus
    // 10, and offset 170 puts it there again.
    const int x = r.right() - (ciclo > 0 ? m_deslocamento % ciclo : 0);
    p.drawText(QRect(x, r.top(), largura + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace vedev
