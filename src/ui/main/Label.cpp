/*
 * Extends QLabel with palette colours, a layout width hint, click signals and text fitting. When
 * fitting is on, paintEvent draws the text itself. fit() takes the smallest scale that ownScale()
 * finds for this label and its peers, and fitAt() tries that scale on one line and then up to
 * maxLines_ lines. ownScale() keeps its answer in scaleFound_ until the text, font, room or
 * alignment changes; setFitting() clears it.
 */
#include "ui/main/Label.h"

#include "ui/main/StoreChanged.h"
#include "ui/main/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pelm {
namespace {

// Active and inactive share the colour, so the text keeps it when the window loses focus; disabled
// is the same colour at 40 % opacity.
void withForeColor(QPalette& p, const QColor& color) {
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    // A disabled label (an absent step, a panel off line) reads greyed, as a disabled control.
    QColor greyed = color;
    greyed.setAlphaF(0.4F);
    p.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
}

}  // namespace

Label::Label(QWidget* parent, const QString& name, const QString& caption)
    : QLabel(caption, parent) {
    setObjectName(name);
    setFont(theme::font(8));
    // Both colours in one palette: each palette set resolves the widget's whole palette again,
    // and a window makes hundreds of labels before it shows.
    QPalette p = palette();
    withForeColor(p, theme::kInk);
    p.setColor(QPalette::Window, theme::kWell);
    setPalette(p);
    setAlignment(Qt::AlignCenter);
    setOpaque(false);
}

void Label::setOpaque(bool opaque) {
    setAutoFillBackground(opaque);
}

void Label::setSingleBorder(bool border) {
    setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
}

void Label::setBackColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

QColor Label::backColor() const {
    return palette().color(QPalette::Window);
}

void Label::setForeColor(const QColor& color) {
    QPalette p = palette();
    withForeColor(p, color);
    setPalette(p);
}

QColor Label::foreColor() const {
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void Label::setHintWidth(int pixels) {
    // updateGeometry makes layouts ask for the hints again.
    hintWidth_ = pixels;
    updateGeometry();
}

QSize Label::sizeHint() const {
    const QSize natural = QLabel::sizeHint();
    return hintWidth_ > 0 ? QSize(hintWidth_, natural.height()) : natural;
}

QSize Label::minimumSizeHint() const {
    const QSize natural = QLabel::minimumSizeHint();
    // A hinted label may shrink to a third of the hint: a hint of 90 with a natural minimum of 50
    // gives 30.
    return hintWidth_ > 0 ? QSize(std::min(natural.width(), hintWidth_ / 3), natural.height())
                          : natural;
}

void Label::setFitting(int maxLines, double minScale) {
    // Both values are stored before the test. The minScale store sits left of &&, so it always
    // runs, and a change to either value clears the cached scale.
    const bool lines = StoreChanged(maxLines_, std::max(maxLines, 0));
    if (!StoreChanged(minScale_, std::clamp(minScale, 0.1, 1.0)) && !lines) {
        return;
    }
    scaleFound_.reset();
    update();
}

QFont Label::scaledFont(double scale) const {
    QFont f = font();
    // Pixel-sized fonts are scaled in whole pixels and never go below 1 (12 px at 0.7 gives 8);
    // point-sized fonts keep the fraction.
    if (f.pixelSize() > 0) {
        f.setPixelSize(std::max(static_cast<int>(std::lround(f.pixelSize() * scale)), 1));
    } else {
        f.setPointSizeF(f.pointSizeF() * scale);
    }
    return f;
}

std::optional<Label::Fit> Label::fitAt(double scale) const {
    const QRect room = contentsRect();
    const int align = static_cast<int>(alignment());
    const QFont f = scaledFont(scale);
    const QFontMetrics metrics(f);
    // Tries one unwrapped line, then wrapping on more lines; with maxLines_ at 0 nothing is tried
    // and the result is empty.
    for (int lines = 1; lines <= maxLines_; ++lines) {
        const int flags = align | (lines > 1 ? Qt::TextWordWrap : 0);
        const QRect need = metrics.boundingRect(room, flags, text());
        // Lines used is the height rounded to the nearest line spacing: 28 px at a spacing of 14
        // counts (28 + 7) / 14 = 2. The height may overrun the room by 2 px.
        const int used = (need.height() + metrics.lineSpacing() / 2) / metrics.lineSpacing();
        if (need.width() <= room.width() && need.height() <= room.height() + 2 && used <= lines) {
            return Fit{f, text(), flags};
        }
    }
    return std::nullopt;
}

double Label::ownScale() const {
    const QString shown = text();
    const QFont drawn = font();
    const QSize room = contentsRect().size();
    const int align = static_cast<int>(alignment());
    if (scaleFound_ && scaleFound_->room == room && scaleFound_->align == align &&
        scaleFound_->text == shown && scaleFound_->font == drawn) {
        return scaleFound_->scale;
    }
    double found = minScale_;
    // Steps down by 0.05 from full size. The 1e-9 slack keeps minScale itself in reach despite
    // rounding drift, and when nothing fits, minScale is kept.
    for (double scale = 1.0; scale >= minScale_ - 1e-9; scale -= 0.05) {
        if (fitAt(scale)) {
            found = scale;
            break;
        }
    }
    scaleFound_ = ScaleFound{shown, drawn, room, align, found};
    return found;
}

void Label::setFitPeers(const QList<Label*>& peers) {
    peers_.clear();
    for (Label* peer : peers) {
        peers_.append(peer);
    }
    update();
}

Label::Fit Label::fit() const {
    // Labels that belong together take one size: the smallest any of them needs.
    double scale = ownScale();
    // QPointer turns a deleted peer into null, so it is skipped; peers with fitting off or no text
    // do not shrink the group.
    for (const QPointer<Label>& peer : peers_) {
        if (peer != nullptr && peer != this && peer->maxLines_ > 0 && !peer->text().isEmpty()) {
            scale = std::min(scale, peer->ownScale());
        }
    }
    if (auto fitted = fitAt(scale)) {
        return *fitted;
    }
    // Not even maxLines_ lines fit at that scale, so the text goes on one line without the wrap
    // flag, cut with an ellipsis to the room's width.
    const QFont f = scaledFont(scale);
    return {f, QFontMetrics(f).elidedText(text(), Qt::ElideRight, contentsRect().width()),
            static_cast<int>(alignment())};
}

void Label::paintEvent(QPaintEvent* event) {
    if (maxLines_ == 0 || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    // QFrame draws only the frame and leaves the text to the painter below.
    QFrame::paintEvent(event);
    const Fit f = fit();
    QPainter painter(this);
    painter.setFont(f.font);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(contentsRect(), f.flags, f.text);
}

void Label::mousePressEvent(QMouseEvent* event) {
    click_.press(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    if (click_.release(event, rect())) {
        Q_EMIT clicked();
    }
}

void Label::mouseDoubleClickEvent(QMouseEvent* event) {
    // Accepting the event keeps the double click from reaching the parent.
    event->accept();
    Q_EMIT doubleClicked();
}

}  // namespace pelm
