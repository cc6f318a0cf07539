/*
 * Paints the setup tree's icons on a transparent, antialiased 16 x 16 pixmap from four shape
 * helpers. Each index picks a shape and colour, and indexes 6 and 7 add a no-entry badge in the
 * lower-right quarter. Any index outside 1 to 8 gives a blank icon.
 */
#include "setup/structured/TreeIcons.h"

#include <QPainter>
#include <QPixmap>

namespace pelm {
namespace {

void dot(QPainter& p, const QColor& colour) {
    p.setBrush(colour);
    p.setPen(colour.darker());
    p.drawEllipse(QRectF(5, 5, 6, 6));
}

void folder(QPainter& p, const QColor& colour) {
    p.setBrush(colour);
    p.setPen(colour.darker(160));
    p.drawRect(QRectF(1.5, 3.5, 6, 2));
    p.drawRect(QRectF(1.5, 5.5, 13, 8));
}

void noEntry(QPainter& p, const QRectF& where) {
    p.setBrush(QColor(220, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(where);
    p.setBrush(Qt::white);
    // The white bar is centred, a quarter of the disc's height high and three fifths of its width
    // wide: for the 8 x 8 badge at (8, 8), that is 2 high and 4.8 wide, starting at x 9.6.
    const double barHeight = where.height() / 4;
    p.drawRect(QRectF(where.left() + where.width() / 5, where.center().y() - barHeight / 2,
                      where.width() * 3 / 5, barHeight));
}

void drum(QPainter& p) {
    p.setBrush(QColor(150, 150, 150));
    p.setPen(QColor(90, 90, 90));
    p.drawRect(QRectF(3.5, 4, 9, 8));
    p.drawEllipse(QRectF(3.5, 2, 9, 4));
    // Qt arc angles are in sixteenths of a degree, so this sweeps 180 degrees from the 9 o'clock
    // point through the bottom and draws the drum's lower rim.
    p.drawArc(QRectF(3.5, 10, 9, 4), 180 * 16, 180 * 16);
}

}  // namespace

QIcon TreeIcon(int index) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
        case 1:
            dot(p, QColor(30, 80, 220));
            break;
        case 2:
            folder(p, QColor(240, 200, 40));
            break;
        case 3:
            dot(p, QColor(150, 150, 150));
            break;
        case 4:
            folder(p, QColor(60, 170, 60));
            break;
        case 5:
            drum(p);
            break;
        case 6:
            folder(p, QColor(240, 200, 40));
            noEntry(p, QRectF(8, 8, 8, 8));
            break;
        case 7:
            folder(p, QColor(60, 170, 60));
            noEntry(p, QRectF(8, 8, 8, 8));
            break;
        case 8:
            noEntry(p, QRectF(1, 1, 14, 14));
            break;
        default:
            break;
    }
    p.end();
    return QIcon(pixmap);
}

}  // namespace pelm
