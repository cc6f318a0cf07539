/*
 * Paints a keypad window's parts with QPainter: KeypadPlate is the background plate, and KeypadKey
 * is one clickable key. With a loaded picture, the plate stretches it over the widget. Without
 * one, it draws a shaded plate with a bevel, corner screws, an optional title and a recessed well
 * for the key field. Each plate setter that changes something calls update(), so the next
 * paintEvent shows the change. A key's down_ flag is the only state linking its mouse handlers to
 * its painting: paintEvent sinks the face and drops the shadow while it is set.
 */
#include "devices/families/KeypadDrawing.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

#include "ui/main/StoreChanged.h"
#include "ui/main/Theme.h"

namespace pelm {
namespace {

const QColor kPlateTop{0x3E, 0x45, 0x4F};
const QColor kPlateBottom{0x24, 0x29, 0x30};
const QColor kPlateEdge{0x11, 0x13, 0x16};
const QColor kLettering{0xE4, 0xE8, 0xEC};
const QColor kWell{0x1A, 0x1E, 0x23};
const QColor kWellRim{0x55, 0x5E, 0x69};
const QColor kKeyLight{0xEE, 0xF1, 0xF4};
const QColor kKeyShade{0xA4, 0xAC, 0xB5};
const QColor kKeyEdge{0x18, 0x1B, 0x1F};
const QColor kSymbol{0x2A, 0x31, 0x3A};
const QColor kEnterKeyLight{0x7F, 0xC2, 0x6B};
const QColor kEnterKeyShade{0x3E, 0x86, 0x32};

// A filled triangle pointing the key's way, centred in the face.
QPolygonF arrow(KeySymbol symbol, const QRectF& face) {
    const QPointF c = face.center();
    // The symbol's reach is 22 % of the face's shorter side; a 40 x 30 face gives r = 6.6. The tip
    // lies r from the centre and the base 0.7 r the other way, so the triangle leans toward its
    // tip.
    const double r = std::min(face.width(), face.height()) * 0.22;
    switch (symbol) {
        case KeySymbol::Left:
            return QPolygonF(
                {c + QPointF(-r, 0), c + QPointF(r * 0.7, -r), c + QPointF(r * 0.7, r)});
        case KeySymbol::Right:
            return QPolygonF(
                {c + QPointF(r, 0), c + QPointF(-r * 0.7, -r), c + QPointF(-r * 0.7, r)});
        case KeySymbol::Up:
            return QPolygonF(
                {c + QPointF(0, -r), c + QPointF(-r, r * 0.7), c + QPointF(r, r * 0.7)});
        case KeySymbol::Down:
        // Enter takes the downward triangle here.
        case KeySymbol::Enter:
            return QPolygonF(
                {c + QPointF(0, r), c + QPointF(-r, -r * 0.7), c + QPointF(r, -r * 0.7)});
    }
    // Reached only for a value outside the enumeration; an empty polygon draws nothing.
    return {};
}

// A rounded rectangle (radius 0: an ellipse) shaded from its top colour down to its bottom one.
void drawShaded(QPainter& p, const QRectF& r, double radius, const QColor& top,
                const QColor& bottom, const QPen& edge) {
    // The gradient spans the rectangle's own top to bottom, so it fits the shape at any height.
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    p.setPen(edge);
    p.setBrush(shade);
    if (radius > 0) {
        p.drawRoundedRect(r, radius, radius);
    } else {
        p.drawEllipse(r);
    }
}

}  // namespace

KeypadPlate::KeypadPlate(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
}

void KeypadPlate::setPicture(const QPixmap& picture) {
    // The same picture again is the same cache key: nothing to draw anew.
    if (picture.cacheKey() == picture_.cacheKey()) {
        return;
    }
    picture_ = picture;
    update();
}

void KeypadPlate::setTitle(const QString& title) {
    if (StoreChanged(title_, title)) {
        update();
    }
}

void KeypadPlate::setKeyField(const QRect& field, bool round) {
    keyField_ = field;
    roundField_ = round;
    // Always repaints, even when the field is unchanged.
    update();
}

void KeypadPlate::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!picture_.isNull()) {
        // A loaded picture is stretched over the whole widget and replaces everything else: no
        // title or key well is drawn over it.
        p.drawPixmap(rect(), picture_);
        return;
    }
    // The inset is 1.5, half the 3-pixel edge pen, so the stroked outline stays inside the widget
    // instead of being clipped.
    const QRectF plate = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    drawShaded(p, plate, 14, kPlateTop, kPlateBottom, QPen(kPlateEdge, 3));

    // A fine bevel line just inside the edge.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(plate.adjusted(4, 4, -4, -4), 11, 11);

    // Four screw heads in the corners.
    p.setPen(QPen(kPlateEdge, 1));
    for (const QPointF& at :
         {plate.topLeft() + QPointF(12, 12), plate.topRight() + QPointF(-12, 12),
          plate.bottomLeft() + QPointF(12, -12), plate.bottomRight() + QPointF(-12, -12)}) {
        // The gradient's centre sits up-left of the head to give a highlight; the short horizontal
        // line drawn next is the slot.
        QRadialGradient screw(at - QPointF(1.5, 1.5), 5);
        screw.setColorAt(0, QColor(0x9A, 0xA2, 0xAB));
        screw.setColorAt(1, QColor(0x4A, 0x52, 0x5C));
        p.setBrush(screw);
        p.drawEllipse(at, 4.5, 4.5);
        p.drawLine(at + QPointF(-3, 0), at + QPointF(3, 0));
    }

    if (!title_.isEmpty()) {
        QFont brand = theme::font(11, true);
        brand.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        p.setFont(brand);
        p.setPen(kLettering);
        // The text box starts 24 pixels in and is 48 narrower, clearing the screws 12 pixels from
        // each corner; it is 26 high, starting 8 below the plate's top.
        p.drawText(QRectF(plate.left() + 24, plate.top() + 8, plate.width() - 48, 26),
                   Qt::AlignLeft | Qt::AlignVCenter, title_);
    }

    if (keyField_.isValid()) {
        // The well is grown half a pixel each way around the field. It is darker at the top than
        // the bottom, the reverse of the plate, so it reads as sunk.
        const QRectF well = QRectF(keyField_).adjusted(-0.5, -0.5, 0.5, 0.5);
        drawShaded(p, well, roundField_ ? 0 : 10, kWell.darker(130), kWell, QPen(kWellRim, 1.5));
    }
}

KeypadKey::KeypadKey(QWidget* parent, const QString& name, KeySymbol symbol, bool round)
    : QWidget(parent), symbol_(symbol), round_(round) {
    setObjectName(name);
    // Clicking a key does not take keyboard focus from the window's other widgets.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void KeypadKey::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // While pressed, the body moves 1.5 pixels down at both edges, keeping its size.
    const double sink = down_ ? 1.5 : 0.0;
    // The 3-pixel inset leaves room for the shadow, which sits 2.5 pixels below the raised body.
    const QRectF body = QRectF(rect()).adjusted(3, 3 + sink, -3, -3 + sink);

    // The drop shadow of a raised key; a pressed key lies flat.
    if (!down_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        const QRectF shadow = body.translated(0, 2.5);
        round_ ? p.drawEllipse(shadow) : p.drawRoundedRect(shadow, 8, 8);
    }

    const bool enter = symbol_ == KeySymbol::Enter;
    QLinearGradient face(body.topLeft(), body.bottomLeft());
    const QColor light = enter ? kEnterKeyLight : kKeyLight;
    const QColor shade = enter ? kEnterKeyShade : kKeyShade;
    // Pressing swaps the gradient, shade on top and a slightly darkened light at the bottom, so
    // the face looks pushed in.
    face.setColorAt(0, down_ ? shade : light);
    face.setColorAt(1, down_ ? light.darker(110) : shade);
    p.setPen(QPen(kKeyEdge, 1.5));
    p.setBrush(face);
    round_ ? p.drawEllipse(body) : p.drawRoundedRect(body, 8, 8);
    drawSymbol(p, body);
}

void KeypadKey::drawSymbol(QPainter& p, const QRectF& face) const {
    p.setPen(Qt::NoPen);
    if (symbol_ != KeySymbol::Enter) {
        p.setBrush(kSymbol);
        p.drawPolygon(arrow(symbol_, face));
        return;
    }
    // The return arrow of an enter key: down, then left, with its head.
    const QPointF c = face.center();
    // The return arrow uses 20 % of the shorter side, a little smaller than the plain arrows' 22
    // %.
    const double r = std::min(face.width(), face.height()) * 0.2;
    QPainterPath path;
    path.moveTo(c + QPointF(r, -r));
    path.lineTo(c + QPointF(r, r * 0.35));
    path.lineTo(c + QPointF(-r * 0.5, r * 0.35));
    // The stroke width scales with r but never drops below 2 pixels, so it stays visible on small
    // keys.
    p.setPen(QPen(Qt::white, std::max(2.0, r * 0.28), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The head sits on the line's left end at -0.5 r: its tip is at -r, and its base at -0.4 r
    // spans 0.5 r above and below the line's height of 0.35 r.
    p.drawPolygon(QPolygonF({c + QPointF(-r, r * 0.35), c + QPointF(-r * 0.4, -r * 0.15),
                             c + QPointF(-r * 0.4, r * 0.85)}));
}

void KeypadKey::mousePressEvent(QMouseEvent* event) {
    // Only the left button presses the key; other buttons change nothing and emit nothing.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // down_ is set before update(), so the repaint draws the key sunk; pressed is emitted with the
    // key already marked down.
    down_ = true;
    update();
    event->accept();
    Q_EMIT pressed();
}

void KeypadKey::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Mirrors the press: clears down_, repaints the key raised and emits released.
    down_ = false;
    update();
    event->accept();
    Q_EMIT released();
}

}  // namespace pelm
