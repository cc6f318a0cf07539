#pragma once

#include <QPointF>
#include <QRectF>
#include <QtGlobal>

class QWidget;

namespace pelm {

// Layout grid units (120 twips each) to twips.
[[nodiscard]] constexpr qint16 UnitsToTwips(quint8 n) {
    return static_cast<qint16>(n * 120);
}

// Window geometry is kept in twips, as the layout rules give it, and turned
// into pixels when a control is placed: 15 twips to a pixel.
inline constexpr double kTwipsPerPixel = 15.0;

[[nodiscard]] int twipsToPixels(double twips);
[[nodiscard]] double pixelsToTwips(int pixels);

// The twip point that a container's pixel (0, 0) stands for; (0, 0) unless set.
// The main window's client surface starts under its toolbar, so its origin is
// the toolbar's design height.
void setTwipOrigin(QWidget* container, QPointF origin);
[[nodiscard]] QPointF twipOrigin(const QWidget* container);

// Places w in its parent at a rectangle given in twips (the parent's twip
// coordinates) and keeps that rectangle on w, so that reading it back gives
// the exact twips written, not the rounded pixels.
void placeTw(QWidget* w, double left, double top, double width, double height);
void placeTw(QWidget* w, const QRectF& rect);

// The twip rectangle of w: the one last placed, or its pixel geometry in twips.
[[nodiscard]] QRectF twipRect(const QWidget* w);

[[nodiscard]] double leftTw(const QWidget* w);
[[nodiscard]] double topTw(const QWidget* w);
[[nodiscard]] double widthTw(const QWidget* w);
[[nodiscard]] double heightTw(const QWidget* w);

void setLeftTw(QWidget* w, double left);
void setTopTw(QWidget* w, double top);
void setWidthTw(QWidget* w, double width);
void setHeightTw(QWidget* w, double height);

}  // namespace pelm
