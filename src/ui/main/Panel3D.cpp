/*
 * Paints a panel from the outside in. The order is face colour, outer bevel rings, a border band
 * left in the face colour, inner bevel rings, then the flood rectangle and the caption or
 * percentage text. The setters store through StoreChanged and repaint only when it reports a
 * change; setBevels always repaints. clientRect repeats the insets that paintEvent draws, so the
 * flood and the text line up inside the bevels. Single clicks go through ClickTracker, while
 * double clicks are signalled directly.
 */
#include "ui/main/Panel3D.h"

#include <QPainter>

#include <algorithm>

#include "ui/main/StoreChanged.h"
#include "ui/main/Theme.h"

namespace pelm {

Panel3D::Panel3D(QWidget* parent, const QString& name)
    : QWidget(parent), back_(theme::kFace), fore_(theme::kInk), floodColor_(theme::kFloodBlue) {
    setObjectName(name);
    setFont(theme::font(8));
}

void Panel3D::setCaption(const QString& caption) {
    if (StoreChanged(caption_, caption)) {
        update();
    }
}

void Panel3D::setAlignment(Qt::Alignment alignment) {
    if (StoreChanged(alignment_, alignment)) {
        update();
    }
}

void Panel3D::setBevels(Bevel outer, Bevel inner, int bevelWidth, int borderWidth) {
    outer_ = outer;
    inner_ = inner;
    // Negative widths are stored as zero so the insets can never grow the rectangle.
    bevelWidth_ = std::max(bevelWidth, 0);
    borderWidth_ = std::max(borderWidth, 0);
    update();
}

void Panel3D::setBackColor(const QColor& color) {
    if (StoreChanged(back_, color)) {
        update();
    }
}

void Panel3D::setForeColor(const QColor& color) {
    if (StoreChanged(fore_, color)) {
        update();
    }
}

void Panel3D::setFloodType(Flood type) {
    if (StoreChanged(flood_, type)) {
        update();
    }
}

void Panel3D::setFloodPercent(int percent) {
    // Clamping happens before the compare, so 150 stores 100, and repeating an out-of-range value
    // does not repaint.
    if (StoreChanged(percent_, std::clamp(percent, 0, 100))) {
        update();
    }
}

void Panel3D::setFloodColor(const QColor& color) {
    if (StoreChanged(floodColor_, color)) {
        update();
    }
}

void Panel3D::setFloodShowPercent(bool show) {
    if (StoreChanged(showPercent_, show)) {
        update();
    }
}

// For a 100×40 panel with both bevels set, bevel width 2 and border 3, each side moves in 7
// pixels, giving 86×26 at (7, 7).
QRect Panel3D::clientRect() const {
    QRect r = rect();
    if (outer_ != Bevel::None) {
        r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
    }
    r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    if (inner_ != Bevel::None) {
        r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
    }
    return r;
}

QRect Panel3D::floodRect() const {
    const QRect c = clientRect();
    // Integer division truncates, so 37% of an 86-pixel width is 31 pixels.
    const int w = c.width() * percent_ / 100;
    const int h = c.height() * percent_ / 100;
    switch (flood_) {
        case Flood::LeftToRight:
            return {c.left(), c.top(), w, c.height()};
        case Flood::RightToLeft:
            // right() is one less than left() + width(), so adding one anchors the flood to the
            // client area's right edge.
            return {c.right() + 1 - w, c.top(), w, c.height()};
        case Flood::TopToBottom:
            return {c.left(), c.top(), c.width(), h};
        case Flood::BottomToTop:
            return {c.left(), c.bottom() + 1 - h, c.width(), h};
        case Flood::None:
            break;
    }
    return {};
}

void Panel3D::drawBevel(QPainter& painter, QRect& r, Bevel bevel) const {
    if (bevel == Bevel::None) {
        return;
    }
    // A very light face cannot get any lighter, so white is used instead. Inset bevels use a
    // deeper shadow than raised ones.
    const QColor light = back_.lightness() > 200 ? QColor(Qt::white) : back_.lighter(150);
    const QColor dark = back_.darker(bevel == Bevel::Inset ? 175 : 150);
    const QColor& topLeft = bevel == Bevel::Raised ? light : dark;
    const QColor& bottomRight = bevel == Bevel::Raised ? dark : light;
    // Each ring draws one pixel of bevel and shrinks r, which the caller then uses as the inside
    // edge of the bevel.
    for (int i = 0; i < bevelWidth_; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
}

void Panel3D::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), back_);
    QRect r = rect();
    if (outer_ != Bevel::None) {
        drawBevel(painter, r, outer_);
    }
    // The border band is only an inset; it keeps the face colour painted at the start.
    r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    drawBevel(painter, r, inner_);

    const QRect flood = floodRect();
    if (flood_ != Flood::None && !flood.isEmpty()) {
        painter.fillRect(flood, floodColor_);
    }

    // With a flood and ShowPercent on, the percentage replaces the caption, even at 0%.
    const QString text =
        flood_ != Flood::None && showPercent_ ? QStringLiteral("%1%").arg(percent_) : caption_;
    if (text.isEmpty()) {
        return;
    }
    painter.setFont(font());
    painter.setPen(fore_);
    painter.drawText(clientRect(), static_cast<int>(alignment_), text);
    // The second pass is needed only when some flood is visible to draw the text over.
    if (flood_ == Flood::None || flood.isEmpty()) {
        return;
    }
    // Over the flood the text turns light, so it stays readable at every level.
    painter.setClipRect(flood);
    painter.setPen(floodColor_.lightness() < 140 ? QColor(Qt::white) : fore_);
    painter.drawText(clientRect(), static_cast<int>(alignment_), text);
}

void Panel3D::mousePressEvent(QMouseEvent* event) {
    click_.press(event);
}

void Panel3D::mouseReleaseEvent(QMouseEvent* event) {
    if (click_.release(event, rect())) {
        Q_EMIT clicked();
    }
}

// Double clicks are not passed to click_; the event is accepted and doubleClicked is emitted
// directly.
void Panel3D::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    Q_EMIT doubleClicked();
}

}  // namespace pelm
