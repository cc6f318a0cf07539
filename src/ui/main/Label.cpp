#include "ui/main/Label.h"

#include "ui/main/Theme.h"

#include <algorithm>

namespace pelm {

Label::Label(QWidget* parent, const QString& name, const QString& caption)
    : QLabel(caption, parent) {
    setObjectName(name);
    setFont(theme::font(8));
    setForeColor(theme::kInk);
    setBackColor(theme::kWell);
    setAlignment(Qt::AlignCenter);
    setOpaque(false);
}

void Label::setOpaque(bool opaque) {
    opaque_ = opaque;
    setAutoFillBackground(opaque);
}

void Label::setSingleBorder(bool border) {
    border_ = border;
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
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor Label::foreColor() const {
    return palette().color(QPalette::WindowText);
}

void Label::setHintWidth(int pixels) {
    hintWidth_ = pixels;
    updateGeometry();
}

QSize Label::sizeHint() const {
    const QSize natural = QLabel::sizeHint();
    return hintWidth_ > 0 ? QSize(hintWidth_, natural.height()) : natural;
}

QSize Label::minimumSizeHint() const {
    const QSize natural = QLabel::minimumSizeHint();
    return hintWidth_ > 0 ? QSize(std::min(natural.width(), hintWidth_ / 3), natural.height())
                          : natural;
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
    event->accept();
    Q_EMIT doubleClicked();
}

}  // namespace pelm
