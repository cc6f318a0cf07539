/*
 * Draws a figure that lets mouse events through, whose setters store each value through
 * StoreChanged and call update() only when the value really changed. paintEvent takes figureRect,
 * which is a centred square for the square kinds, and insets it by half the border width. It then
 * picks the pen and brush from the stored style and draws the kind fixed at construction.
 */
#include "ui/main/Shape.h"

#include <QPainter>

#include <algorithm>

#include "ui/main/StoreChanged.h"

namespace pelm {

Shape::Shape(QWidget* parent, const QString& name, Kind kind) : QWidget(parent), kind_(kind) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFillSolid(bool solid) {
    if (StoreChanged(fillSolid_, solid)) {
        update();
    }
}

void Shape::setFillColor(const QColor& color) {
    if (StoreChanged(fill_, color)) {
        update();
    }
}

void Shape::setBorderColor(const QColor& color) {
    if (StoreChanged(border_, color)) {
        update();
    }
}

void Shape::setBorderWidth(int width) {
    // A negative width is stored as 0, which paints no border.
    if (StoreChanged(borderWidth_, std::max(width, 0))) {
        update();
    }
}

void Shape::setBorderStyle(Qt::PenStyle style) {
    if (StoreChanged(borderStyle_, style)) {
        update();
    }
}

QRectF Shape::figureRect() const {
    const QRectF r = rect();
    const bool square =
        kind_ == Kind::Square || kind_ == Kind::Circle || kind_ == Kind::RoundedSquare;
    if (!square) {
        return r;
    }
    const double side = std::min(r.width(), r.height());
    // Example: a 100 x 60 control gives a 60-pixel square starting at x 20, y 0.
    return {r.center().x() - side / 2, r.center().y() - side / 2, side, side};
}

void Shape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its outline, so insetting by half its width keeps the whole border
    // inside the widget: width 4 moves each edge in by 2.
    const double inset = borderWidth_ / 2.0;
    const QRectF r = figureRect().adjusted(inset, inset, -inset, -inset);
    if (borderWidth_ > 0 && borderStyle_ != Qt::NoPen) {
        painter.setPen(QPen(border_, borderWidth_, borderStyle_));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(fillSolid_ ? QBrush(fill_) : QBrush(Qt::NoBrush));
    switch (kind_) {
        case Kind::Oval:
        case Kind::Circle:
            painter.drawEllipse(r);
            break;
        case Kind::RoundedRectangle:
        case Kind::RoundedSquare: {
            // The corner radius is a sixth of the shorter side: a side of 60 gives a radius of 10.
            const double radius = std::min(r.width(), r.height()) / 6;
            painter.drawRoundedRect(r, radius, radius);
            break;
        }
        case Kind::Rectangle:
        case Kind::Square:
            painter.drawRect(r);
            break;
    }
}

}  // namespace pelm
