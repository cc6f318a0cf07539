/*
 * Positions widgets in twips. placeTw keeps the exact twip rectangle as a dynamic property on the
 * widget and converts it to pixels, counted from the parent's twip origin, which is also a
 * property. twipRect reads that stored rectangle back, or derives one from the pixel geometry for
 * a widget never placed. Each setter edits one edge or size of the stored rectangle and places the
 * widget again, so repeated edits do not gather rounding.
 */
#include "base/Twips.h"

#include <QVariant>
#include <QWidget>

#include <cmath>

namespace pelm {
namespace {

constexpr const char* kRectProperty = "twipRect";
constexpr const char* kOriginProperty = "twipOrigin";

}  // namespace

int twipsToPixels(double twips) {
    // Rounds halves away from zero: 22.5 twips / 15 = 1.5, which gives 2 pixels.
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

double pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

void setTwipOrigin(QWidget* container, QPointF origin) {
    container->setProperty(kOriginProperty, origin);
}

QPointF twipOrigin(const QWidget* container) {
    if (container == nullptr) {
        // A top-level widget has no parent, so it is measured from (0, 0).
        return {};
    }
    const QVariant v = container->property(kOriginProperty);
    return v.isValid() ? v.toPointF() : QPointF();
}

void placeTw(QWidget* w, const QRectF& rect) {
    w->setProperty(kRectProperty, rect);
    const QPointF origin = twipOrigin(w->parentWidget());
    // Both edges are rounded, so that neighbours given in twips meet without gaps.
    const int left = twipsToPixels(rect.left() - origin.x());
    const int top = twipsToPixels(rect.top() - origin.y());
    const int right = twipsToPixels(rect.left() + rect.width() - origin.x());
    const int bottom = twipsToPixels(rect.top() + rect.height() - origin.y());
    // With left 10 and width 10 twips, the edges round 10/15 to 1 and 20/15 to 1, so the width is
    // 0; the max keeps a reversed rectangle at zero size.
    w->setGeometry(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

void placeTw(QWidget* w, double left, double top, double width, double height) {
    placeTw(w, QRectF(left, top, width, height));
}

QRectF twipRect(const QWidget* w) {
    const QVariant v = w->property(kRectProperty);
    if (v.isValid()) {
        return v.toRectF();
    }
    // A widget never placed by placeTw reads its pixels times 15, shifted by the parent's origin.
    const QPointF origin = twipOrigin(w->parentWidget());
    const QRect g = w->geometry();
    return {pixelsToTwips(g.x()) + origin.x(), pixelsToTwips(g.y()) + origin.y(),
            pixelsToTwips(g.width()), pixelsToTwips(g.height())};
}

double leftTw(const QWidget* w) {
    return twipRect(w).left();
}
double topTw(const QWidget* w) {
    return twipRect(w).top();
}
double widthTw(const QWidget* w) {
    return twipRect(w).width();
}
double heightTw(const QWidget* w) {
    return twipRect(w).height();
}

namespace {

// Changes one edge or size of the twip rectangle and places the control again.
template <typename Change>
void changeRect(QWidget* w, Change change) {
    // Starting from the stored twips, not from the pixels, keeps the other edges exact.
    QRectF r = twipRect(w);
    change(r);
    placeTw(w, r);
}

}  // namespace

void setLeftTw(QWidget* w, double left) {
    changeRect(w, [left](QRectF& r) { r.moveLeft(left); });
}

void setTopTw(QWidget* w, double top) {
    changeRect(w, [top](QRectF& r) { r.moveTop(top); });
}

void setWidthTw(QWidget* w, double width) {
    // QRectF::setWidth keeps the left edge fixed, and moveLeft keeps the width.
    changeRect(w, [width](QRectF& r) { r.setWidth(width); });
}

void setHeightTw(QWidget* w, double height) {
    changeRect(w, [height](QRectF& r) { r.setHeight(height); });
}

}  // namespace pelm
