/*
 * Draws the status pictures at run time: each is a 16-pixel filled circle with a darker outline
 * and a white mark centred on it.
 */
#include "base/gui/DMImg.h"

#include <QPainter>
#include <QPixmap>

namespace vedev::DMImg {

namespace {
QIcon circulo(const QColor &cor, QChar marca)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Without antialiasing the circle's edge would be jagged at this size.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(cor);
    p.setPen(cor.darker(140));
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(marca));
    return QIcon(pm);
}
} // namespace

QIcon figuraStatus(int indice)
{
    switch (indice) {
    case 0: return circulo(QColor(0xe0, 0xa8, 0x00), QLatin1Char('!'));
    case 1: return circulo(QColor(0x2e, 0x9d, 0x4a), QChar(0x2713));
    case 2: return circulo(QColor(0x8a, 0x8f, 0x96), QLatin1Char('0'));
    case 3: return circulo(QColor(0x55, 0x5b, 0x63), QChar(0x2013)); // a file left unfinished
    case 4: return circulo(QColor(0xc6, 0x28, 0x28), QLatin1Char('x'));
    // Any index outside 0 to 4 gives a null icon.
    default: return QIcon();
    }
}

} // namespace vedev::DMImg
