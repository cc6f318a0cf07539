/*
 * Keeps the line in twips and converts it to pixels from the container's twip origin whenever the
 * points or the width change. place() sizes the widget to the line's box plus a margin. paintEvent
 * draws the line shifted back by the widget's position.
 */
#include "ui/main/LineShape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "base/Twips.h"
#include "ui/main/StoreChanged.h"

namespace pelm {
namespace {

QPointF toPixels(QPointF twips, QPointF origin) {
    return (twips - origin) / kTwipsPerPixel;
}

}  // namespace

LineShape::LineShape(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::setPoints(double x1, double y1, double x2, double y2) {
    line_ = QLineF(x1, y1, x2, y2);
    place();
}

void LineShape::setEnd(double x2, double y2) {
    setPoints(line_.x1(), line_.y1(), x2, y2);
}

void LineShape::setColor(const QColor& color) {
    if (StoreChanged(color_, color)) {
        update();
    }
}

void LineShape::setLineWidth(int width) {
    // Widths below 1 become 1. The box margin follows the width, so the line is placed again.
    width_ = std::max(width, 1);
    place();
}

void LineShape::setLineStyle(Qt::PenStyle style) {
    if (StoreChanged(style_, style)) {
        update();
    }
}

void LineShape::place() {
    const QPointF origin = twipOrigin(parentWidget());
    const QPointF a = toPixels(line_.p1(), origin);
    const QPointF b = toPixels(line_.p2(), origin);
    // Points (10, 20) and (50, 20) at width 2 give a margin of 3 and a box from (7, 17) to (53,
    // 23), 46 by 6 pixels.
    const int margin = width_ + 1;
    const int left = static_cast<int>(std::floor(std::min(a.x(), b.x()))) - margin;
    const int top = static_cast<int>(std::floor(std::min(a.y(), b.y()))) - margin;
    const int right = static_cast<int>(std::ceil(std::max(a.x(), b.x()))) + margin;
    const int bottom = static_cast<int>(std::ceil(std::max(a.y(), b.y()))) + margin;
    const QRect box(left, top, right - left, bottom - top);
    const bool moved = box != geometry();
    setGeometry(box);
    const bool lineMoved = StoreChanged(placed_, QLineF(a, b));
    const bool widthChanged = StoreChanged(placedWidth_, width_);
    // Repaints only when the box, the line in pixels or the width has changed.
    if (moved || lineMoved || widthChanged) {
        update();
    }
}

void LineShape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Level and upright lines stay crisp; slanted ones are smoothed.
    const bool straight = line_.dx() == 0 || line_.dy() == 0;
    painter.setRenderHint(QPainter::Antialiasing, !straight);
    const QPointF origin = twipOrigin(parentWidget());
    const QPointF offset = pos();
    QPen pen(color_, width_, style_);
    // Flat caps end the stroke at the points, inside the margin.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(toPixels(line_.p1(), origin) - offset, toPixels(line_.p2(), origin) - offset);
}

}  // namespace pelm
