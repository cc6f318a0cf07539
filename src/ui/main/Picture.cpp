/*
 * Shows one pixmap, stretched over the widget or centred at its own size, and emits clicked() when
 * the ClickTracker accepts a press and release. Each setter repaints only on a real change.
 */
#include "ui/main/Picture.h"

#include <QPainter>

#include "ui/main/StoreChanged.h"

namespace pelm {

Picture::Picture(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
}

void Picture::setPicture(const QPixmap& picture) {
    // The same picture again (one of an image list's, say) is the same cache key.
    if (picture.cacheKey() == picture_.cacheKey()) {
        return;
    }
    picture_ = picture;
    update();
}

void Picture::setStretch(bool stretch) {
    if (StoreChanged(stretch_, stretch)) {
        update();
    }
}

void Picture::paintEvent(QPaintEvent* /*event*/) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (stretch_) {
        painter.drawPixmap(rect(), picture_);
        return;
    }
    // The size is device-independent, so a high-DPI pixmap is drawn at its logical size. Only a
    // picture larger than the widget in either direction is scaled down: 200 x 100 in a 100 x 100
    // widget becomes 100 x 50, drawn at (0, 25).
    const QSizeF natural = picture_.deviceIndependentSize();
    QSizeF size = natural;
    if (size.width() > width() || size.height() > height()) {
        size = natural.scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    }
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                        size);
    painter.drawPixmap(target, picture_, QRectF(picture_.rect()));
}

void Picture::mousePressEvent(QMouseEvent* event) {
    click_.press(event);
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    if (click_.release(event, rect())) {
        Q_EMIT clicked();
    }
}

}  // namespace pelm
