/*
 * Implements a drawing surface measured in twips. Drawing calls such as Circle_ paint into an
 * off-screen ARGB image, and paintEvent lays the optional back colour, that image and the optional
 * border onto the widget. The style setters only store a value and emit propertyChanged with the
 * property's name. Circle_ reads the stored draw settings each time it runs, so a change affects
 * later figures only. fitImage keeps the image at least as large as the widget, growing it on
 * resize without losing what is drawn. Mouse and key events are converted to twips and vbButton,
 * vbShift and vbKey codes and re-emitted as signals, with ClickTracker deciding when a release
 * counts as a click.
 */
#include "ui/main/MyPicture.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

#include "base/Twips.h"
#include "ui/main/VbColor.h"
#include "ui/main/VbInput.h"

namespace pelm {
namespace {

constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000FU);  // system colour 15
constexpr int32_t kButtonText = static_cast<int32_t>(0x80000012U);  // system colour 18

// Maps DrawStyle 0 to 6 to a pen style. Style 6 draws as a plain solid line, and any value outside
// 0 to 6 falls back to solid.
Qt::PenStyle penStyle(int16_t drawStyle) {
    static constexpr std::array<Qt::PenStyle, 7> kStyles{
        Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
        Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    return drawStyle >= 0 && drawStyle < 7 ? kStyles.at(static_cast<size_t>(drawStyle))
                                           : Qt::SolidLine;
}

// Maps FillStyle 0 to 7 to a brush. Values outside that range give no fill, the same as style 1.
Qt::BrushStyle brushStyle(int16_t fillStyle) {
    static constexpr std::array<Qt::BrushStyle, 8> kStyles{
        Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
        Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return fillStyle >= 0 && fillStyle < 8 ? kStyles.at(static_cast<size_t>(fillStyle))
                                           : Qt::NoBrush;
}

// The raster operations of the draw modes 1 to 16 (13 copies the pen).
QPainter::CompositionMode compositionMode(int16_t drawMode) {
    // Modes 1, 11, 13 and 16, and any unknown value, fall through to ordinary source-over
    // painting. Circle_ handles 1 and 16 by forcing the pen to black or white, and 11 by drawing
    // nothing.
    switch (drawMode) {
        case 2:
            return QPainter::RasterOp_NotSourceAndNotDestination;
        case 3:
            return QPainter::RasterOp_NotSourceAndDestination;
        case 4:
            return QPainter::RasterOp_NotSource;
        case 5:
            return QPainter::RasterOp_SourceAndNotDestination;
        case 6:
            return QPainter::RasterOp_NotDestination;
        case 7:
            return QPainter::RasterOp_SourceXorDestination;
        case 8:
            return QPainter::RasterOp_NotSourceOrNotDestination;
        case 9:
            return QPainter::RasterOp_SourceAndDestination;
        case 10:
            return QPainter::RasterOp_NotSourceXorDestination;
        case 12:
            return QPainter::RasterOp_NotSourceOrDestination;
        case 14:
            return QPainter::RasterOp_SourceOrNotDestination;
        case 15:
            return QPainter::RasterOp_SourceOrDestination;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}

// 180 divided by pi. Circle_ needs it because QPainterPath takes arc angles in degrees while the
// angles arrive in radians.
constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

// The initial colours match the defaults that readProperties and writeProperties use for BackColor
// and ForeColor.
MyPicture::MyPicture(QWidget* parent, const QString& name)
    : QWidget(parent), back_(kButtonFace), fore_(kButtonText) {
    setObjectName(name);
    // Strong focus lets the surface take keyboard focus, so keyPressEvent and keyReleaseEvent can
    // fire.
    setFocusPolicy(Qt::StrongFocus);
    // With tracking on, mouseMoveEvent, and so MouseMove, fires even when no button is held.
    setMouseTracking(true);
    if (parent != nullptr) {
        setFont(parent->font());
    }
    placeTw(this, 0, 0, 4245, 3600);
    // Runs after placing, so the drawing starts at the widget's size rather than as a null image.
    fitImage();
}

void MyPicture::changed(const char* name) {
    Q_EMIT propertyChanged(QString::fromLatin1(name));
}

void MyPicture::setBackColor(int32_t color) {
    back_ = color;
    changed("BackColor");
    // Changing the back colour also empties the drawing, so anything drawn before is lost.
    Cls();
}

void MyPicture::setForeColor(int32_t color) {
    fore_ = color;
    changed("ForeColor");
}

void MyPicture::setEnabledFlag(bool enabled) {
    setEnabled(enabled);
    changed("Enabled");
}

void MyPicture::setSurfaceFont(const QFont& font) {
    setFont(font);
    changed("Font");
}

void MyPicture::setBackStyle(int16_t style) {
    backStyle_ = style;
    changed("BackStyle");
    update();
}

void MyPicture::setBorderStyle(int16_t style) {
    borderStyle_ = style;
    changed("BorderStyle");
    update();
}

void MyPicture::refresh() {
    if (!autoRedraw_) {
        // Without AutoRedraw the kept drawing is wiped, so only the back colour and border remain
        // after the repaint.
        image_.fill(Qt::transparent);
    }
    update();
}

void MyPicture::setAutoRedraw(bool on) {
    autoRedraw_ = on;
    changed("AutoRedraw");
}

void MyPicture::setDrawMode(int16_t mode) {
    drawMode_ = mode;
    changed("DrawMode");
}

void MyPicture::setDrawStyle(int16_t style) {
    drawStyle_ = style;
    changed("DrawStyle");
}

void MyPicture::setDrawWidth(int16_t width) {
    drawWidth_ = width;
    changed("DrawWidth");
}

void MyPicture::setFillColor(int32_t color) {
    fillColor_ = color;
    changed("FillColor");
}

void MyPicture::setFillStyle(int16_t style) {
    fillStyle_ = style;
    changed("FillStyle");
}

void MyPicture::Circle_(float x, float y, float radius, int32_t color, float startPos, float endPos,
                        float aspect) {
    if (drawMode_ == 11) {  // no operation
        return;
    }
    // Converts twips to pixels. The radius sets the longer axis and the aspect shrinks the other.
    // With a 10-pixel radius, aspect 2 gives a box 10 wide and 20 high, and aspect 0.5 gives 20
    // wide and 10 high.
    const QPointF centre(x / kTwipsPerPixel, y / kTwipsPerPixel);
    const double r = radius / kTwipsPerPixel;
    const double rx = aspect > 1 ? r / aspect : r;
    const double ry = aspect > 1 ? r : r * aspect;
    const QRectF box(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);

    QPainterPath path;
    const bool whole = startPos == endPos;
    if (whole) {
        path.addEllipse(box);
    } else {
        // Only the magnitude of each angle is used. The sweep runs from start to end and wraps
        // past zero: start 3π/2 (270°) and end π/2 (90°) give 90 − 270 = −180, plus 360, a 180°
        // sweep.
        const double start = std::fabs(startPos) * kDegreesPerRadian;
        double sweep = std::fabs(endPos) * kDegreesPerRadian - start;
        if (sweep < 0) {
            sweep += 360;
        }
        path.arcMoveTo(box, start);
        // A negative start draws a radius first. Moving to the centre and arcing with zero sweep
        // adds a line out to the arc's start point.
        if (startPos < 0) {
            path.moveTo(centre);
            path.arcTo(box, start, 0);
        }
        path.arcTo(box, start, sweep);
        // A negative end closes the path back to the centre with the second radius.
        if (endPos < 0) {
            path.lineTo(centre);
        }
    }

    QPainter painter(&image_);
    // Only copy-pen mode is antialiased; the raster-operation modes draw with aliased edges.
    painter.setRenderHint(QPainter::Antialiasing, drawMode_ == 13);
    painter.setCompositionMode(compositionMode(drawMode_));
    QColor pen = fromVbColor(color);
    if (drawMode_ == 1) {
        pen = Qt::black;
    } else if (drawMode_ == 16) {
        pen = Qt::white;
    }
    // A DrawWidth of zero or below is drawn one pixel wide.
    painter.setPen(QPen(pen, std::max<int>(drawWidth_, 1), penStyle(drawStyle_)));
    // Only a whole figure, or a pie with both radii, gets the fill brush. An open arc, or an arc
    // with a single radius, is drawn unfilled.
    const bool closed = whole || (startPos < 0 && endPos < 0);
    painter.setBrush(closed ? QBrush(fromVbColor(fillColor_), brushStyle(fillStyle_))
                            : QBrush(Qt::NoBrush));
    painter.drawPath(path);
    painter.end();
    // The figure goes into image_ only, so update is needed for paintEvent to show it.
    update();
}

// The drawing is kept over the back colour, which paintEvent lays down when
// the surface is opaque; clearing empties the drawing.
void MyPicture::Cls() {
    image_.fill(Qt::transparent);
    update();
}

void MyPicture::Line(int16_t /*flags*/, float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/,
                     int32_t /*color*/) {}

// Writes the fields directly rather than through the setters, so no propertyChanged signal is sent
// and the drawing is not cleared. Missing entries take the same defaults as the field initialisers
// and the constructor.
void MyPicture::readProperties(const PropertyBag& bag) {
    back_ = bag.read<int32_t>(QStringLiteral("BackColor"), kButtonFace);
    fore_ = bag.read<int32_t>(QStringLiteral("ForeColor"), kButtonText);
    setEnabled(bag.read<bool>(QStringLiteral("Enabled"), true));
    // The default font is the container's font, or the surface's own font when there is no parent.
    const QFont containerFont = parentWidget() != nullptr ? parentWidget()->font() : font();
    setFont(bag.read<QFont>(QStringLiteral("Font"), containerFont));
    backStyle_ = bag.read<int16_t>(QStringLiteral("BackStyle"), 0);
    borderStyle_ = bag.read<int16_t>(QStringLiteral("BorderStyle"), 0);
    autoRedraw_ = bag.read<bool>(QStringLiteral("AutoRedraw"), true);
    drawMode_ = bag.read<int16_t>(QStringLiteral("DrawMode"), 13);
    drawStyle_ = bag.read<int16_t>(QStringLiteral("DrawStyle"), 0);
    drawWidth_ = bag.read<int16_t>(QStringLiteral("DrawWidth"), 1);
    fillColor_ = bag.read<int32_t>(QStringLiteral("FillColor"), 0);
    fillStyle_ = bag.read<int16_t>(QStringLiteral("FillStyle"), 1);
    update();
}

// Passes the same default for each property as readProperties, so the two lists must be changed
// together.
void MyPicture::writeProperties(PropertyBag& bag) const {
    bag.write<int32_t>(QStringLiteral("BackColor"), back_, kButtonFace);
    bag.write<int32_t>(QStringLiteral("ForeColor"), fore_, kButtonText);
    bag.write<bool>(QStringLiteral("Enabled"), isEnabled(), true);
    const QFont containerFont = parentWidget() != nullptr ? parentWidget()->font() : font();
    bag.write<QFont>(QStringLiteral("Font"), font(), containerFont);
    bag.write<int16_t>(QStringLiteral("BackStyle"), backStyle_, 0);
    bag.write<int16_t>(QStringLiteral("BorderStyle"), borderStyle_, 0);
    bag.write<bool>(QStringLiteral("AutoRedraw"), autoRedraw_, true);
    bag.write<int16_t>(QStringLiteral("DrawMode"), drawMode_, 13);
    bag.write<int16_t>(QStringLiteral("DrawStyle"), drawStyle_, 0);
    bag.write<int16_t>(QStringLiteral("DrawWidth"), drawWidth_, 1);
    bag.write<int32_t>(QStringLiteral("FillColor"), fillColor_, 0);
    bag.write<int16_t>(QStringLiteral("FillStyle"), fillStyle_, 1);
}

void MyPicture::resizeEvent(QResizeEvent* /*event*/) {
    fitImage();
}

// The drawing grows with the surface and keeps what is drawn.
void MyPicture::fitImage() {
    // Returns early when the image already covers the widget in both directions, so the image
    // never shrinks.
    if (!image_.isNull() && image_.size().expandedTo(size()) == image_.size()) {
        return;
    }
    // Each side becomes the larger of the old image and the widget. A 300×200 image on a widget
    // resized to 250×260 becomes 300×260, with the old drawing copied to the top-left corner.
    QImage grown(size().expandedTo(image_.size()), QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    QPainter painter(&grown);
    painter.drawImage(0, 0, image_);
    painter.end();
    image_ = grown;
}

void MyPicture::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Painting order is back colour, then the drawing, then the border, so the border always lies
    // on top.
    if (backStyle_ != 0) {
        painter.fillRect(rect(), fromVbColor(back_));
    }
    painter.drawImage(0, 0, image_);
    if (borderStyle_ != 0) {
        painter.setPen(palette().color(QPalette::Shadow));
        // Shrinking by one keeps the one-pixel outline inside the widget, since drawRect covers
        // one pixel past the right and bottom edges.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void MyPicture::mousePressEvent(QMouseEvent* event) {
    click_.press(event);
    Q_EMIT MouseDown(static_cast<int16_t>(vbButton(event->button())),
                     static_cast<int16_t>(vbShift(event->modifiers())),
                     static_cast<float>(event->position().x() * kTwipsPerPixel),
                     static_cast<float>(event->position().y() * kTwipsPerPixel));
}

void MyPicture::mouseReleaseEvent(QMouseEvent* event) {
    // The values are read before click_ judges the release, and MouseUp is always emitted before
    // any Click.
    const auto button = static_cast<int16_t>(vbButton(event->button()));
    const QPointF at = event->position() * kTwipsPerPixel;
    const auto shift = static_cast<int16_t>(vbShift(event->modifiers()));
    const bool click = click_.release(event, rect());
    Q_EMIT MouseUp(button, shift, static_cast<float>(at.x()), static_cast<float>(at.y()));
    if (click) {
        Q_EMIT Click();
    }
}

void MyPicture::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
    Q_EMIT DblClick();
}

void MyPicture::mouseMoveEvent(QMouseEvent* event) {
    // Unlike the press and release handlers, this reports every button held, through vbButtons.
    Q_EMIT MouseMove(static_cast<int16_t>(vbButtons(event->buttons())),
                     static_cast<int16_t>(vbShift(event->modifiers())),
                     static_cast<float>(event->position().x() * kTwipsPerPixel),
                     static_cast<float>(event->position().y() * kTwipsPerPixel));
}

void MyPicture::keyPressEvent(QKeyEvent* event) {
    Q_EMIT KeyDown(static_cast<int16_t>(vbKeyCode(*event)),
                   static_cast<int16_t>(vbShift(event->modifiers())));
    // KeyDown is sent for every key, but KeyPress only for keys that give a nonzero character
    // code.
    const int ascii = vbKeyAscii(*event);
    if (ascii != 0) {
        Q_EMIT KeyPress(static_cast<int16_t>(ascii));
    }
}

void MyPicture::keyReleaseEvent(QKeyEvent* event) {
    Q_EMIT KeyUp(static_cast<int16_t>(vbKeyCode(*event)),
                 static_cast<int16_t>(vbShift(event->modifiers())));
}

}  // namespace pelm
