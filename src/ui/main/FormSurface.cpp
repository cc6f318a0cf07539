#include "ui/main/FormSurface.h"

#include <QPainter>

#include "ui/main/StoreChanged.h"
#include "ui/main/Theme.h"

namespace pelm {

FormSurface::FormSurface(QWidget* parent, const QString& name)
    : QWidget(parent), back_(theme::kFormBack) {
    setObjectName(name);
}

void FormSurface::setBackColor(const QColor& color) {
    if (StoreChanged(back_, color)) {
        update();
    }
}

void FormSurface::setPicture(const QPixmap& picture) {
    // The same picture again is the same cache key: nothing to draw anew.
    if (picture.cacheKey() == picture_.cacheKey()) {
        return;
    }
    picture_ = picture;
    update();
}

void FormSurface::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), back_);
    if (!picture_.isNull()) {
        painter.drawPixmap(0, 0, picture_);
    }
}

}  // namespace pelm
