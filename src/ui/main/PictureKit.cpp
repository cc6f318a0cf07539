/*
 * Shared drawing helpers. Each takes a painter already scaled to a design grid and draws in grid
 * units. gear and handset translate or rotate inside save and restore, so they leave the painter
 * as they found it; the other helpers leave their last pen and brush set on it.
 */
#include "ui/main/PictureKit.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace pelm::draw {

QPen ink(double width, const QColor& color) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void sheet(QPainter& p, const QRectF& r) {
    // The dog-ear's side is 32 % of the width, 5.12 for a 16-wide sheet. The outline cuts the
    // top-right corner diagonally, and the next two lines draw the fold's inner edges.
    const double fold = r.width() * 0.32;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(ink(1.3));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    p.setPen(ink(1.1, kGrey));
    // At most three text lines, 3 apart, starting 2.5 below the fold. A line that would come
    // within 2 of the bottom stops the rest, and the third line is 3 shorter.
    for (int i = 0; i < 3; ++i) {
        const double y = r.top() + fold + 2.5 + i * 3.0;
        if (y > r.bottom() - 2) {
            break;
        }
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5 - (i == 2 ? 3 : 0), y));
    }
}

void badge(QPainter& p, QPointF centre, double radius, const QColor& fill, const QString& letter) {
    p.setPen(QPen(fill.darker(130), 1.0));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The letter follows the disc: radius 6 gives 1.45 × 6 = 8.7, truncated to 8 grid units.
    f.setPixelSize(static_cast<int>(radius * 1.45));
    p.setFont(f);
    p.setPen(Qt::white);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.drawText(box, Qt::AlignCenter, letter);
}

void gear(QPainter& p, QPointF centre, double radius, const QColor& fill) {
    p.save();
    p.translate(centre);
    p.setPen(QPen(fill.darker(140), 0.8));
    p.setBrush(fill);
    // Eight bars through the centre, 22.5° apart, span half a turn, so their ends make sixteen
    // teeth. The disc covers their middles and the paper hole sits on top.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-radius * 0.2, -radius, radius * 0.4, radius * 2));
        p.rotate(22.5);
    }
    p.drawEllipse(QPointF(), radius * 0.78, radius * 0.78);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(), radius * 0.32, radius * 0.32);
    p.restore();
}

void handset(QPainter& p, QPointF centre, double angle, const QColor& fill) {
    p.save();
    p.translate(centre);
    p.rotate(angle);
    // Horizontal in its own frame: earpiece left, mouthpiece right, both facing
    // up, the handle bowing down.
    QPainterPath handle;
    handle.moveTo(-6.5, -0.5);
    handle.quadTo(0, 6.0, 6.5, -0.5);
    // The handle is stroked twice, first wide and darker, then narrower in the fill colour, which
    // leaves a dark outline round it.
    p.setPen(ink(3.4, fill.darker(125)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(handle);
    p.setPen(ink(2.2, fill));
    p.drawPath(handle);
    p.setPen(QPen(fill.darker(125), 0.9));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(-10.0, -3.6, 5.6, 4.2), 1.6, 1.6);
    p.drawRoundedRect(QRectF(4.4, -3.6, 5.6, 4.2), 1.6, 1.6);
    p.restore();
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, double width) {
    const QLineF shaft(from, to);
    // The head is 2.4 × width long and 0.75 of that to each side, so width 2 gives 4.8 and 3.6.
    // The shaft stops at the head's base, so its round cap does not show past the point.
    const double head = width * 2.4;
    QLineF back(to, from);
    back.setLength(head);
    const QPointF base = back.p2();
    QLineF side = back.normalVector();
    side.setLength(head * 0.75);
    const QPointF offset = side.p2() - side.p1();
    p.setPen(ink(width, color));
    p.drawLine(from, base);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF{to, base + offset, base - offset});
}

void capacitor(QPainter& p, const QRectF& r, const QColor& plates, const QColor& leads) {
    const double cx = r.center().x();
    const double gap = r.height() * 0.16;
    const double plate = r.height() * 0.11;
    // The plates are 11 % of the height thick and 16 % apart, centred. top is the upper plate's
    // upper edge and bottom the lower plate's upper edge.
    const double top = r.center().y() - gap / 2 - plate;
    const double bottom = r.center().y() + gap / 2;
    p.setPen(ink(r.width() * 0.06, leads));
    p.drawLine(QPointF(cx, r.top()), QPointF(cx, top));
    p.drawLine(QPointF(cx, bottom + plate), QPointF(cx, r.bottom()));
    p.setPen(QPen(plates.darker(135), r.width() * 0.025));
    p.setBrush(plates);
    const double w = r.width() * 0.8;
    p.drawRoundedRect(QRectF(cx - w / 2, top, w, plate), plate * 0.3, plate * 0.3);
    p.drawRoundedRect(QRectF(cx - w / 2, bottom, w, plate), plate * 0.3, plate * 0.3);
}

void padlock(QPainter& p, bool open) {
    QPainterPath shackle;
    // Drawn in fixed coordinates of the 24 × 24 grid. Open raises the arch by 3.5 and ends its
    // right leg at the arch's foot, clear of the body; closed, both legs run down to 11.
    const double lift = open ? 3.5 : 0;
    shackle.moveTo(7.5, 11);
    shackle.lineTo(7.5, 7.5 - lift);
    shackle.arcTo(QRectF(7.5, 3 - lift, 9, 9), 180, -180);
    shackle.lineTo(16.5, open ? 7.5 - lift : 11);
    p.setPen(ink(2.4, kGrey.darker(130)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shackle);
    p.setPen(ink(1.2));
    p.setBrush(kAmber);
    p.drawRoundedRect(QRectF(4.5, 10.5, 15, 10.5), 2, 2);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 14.8), 1.6, 1.6);
    p.drawRect(QRectF(11.3, 15.5, 1.4, 3.0));
}

}  // namespace pelm::draw
