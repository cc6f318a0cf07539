/*
 * Builds a framed measure panel from child widgets: a black rectangle reaching 30 twips past the
 * panel, a grey one the panel's size, a face inset by 30, two divider lines, a dark inner frame
 * and a description label. Sizes are kept in twips. applyLayout() places every part from the
 * panel's size after construction, on each resize and from setSizeTw(). Setters emit
 * propertyChanged with the property's name, and the eight properties move through a PropertyBag
 * with matching defaults. Mouse input is re-emitted with button and shift codes and twip
 * coordinates.
 */
#include "ui/main/MyPanel.h"

#include <QFrame>
#include <QMouseEvent>

#include <cmath>

#include "base/Twips.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/Shape.h"
#include "ui/main/VbColor.h"
#include "ui/main/VbInput.h"

namespace pelm {
namespace {

constexpr int32_t kDefaultBack = static_cast<int32_t>(0x80000005U);  // system colour 5
constexpr int32_t kWhite = 0xFFFFFF;
const QString kDefaultCaption = QStringLiteral("Description");

Shape* rectangle(QWidget* parent, const QString& name, int32_t fill, const QRectF& rect) {
    auto* s = new Shape(parent, name, Shape::Kind::Rectangle);
    s->setFillSolid(true);
    s->setFillColor(fromVbColor(fill));
    s->setBorderWidth(0);
    placeTw(s, rect);
    return s;
}

LineShape* line(QWidget* parent, const QString& name, int32_t color, double y) {
    auto* l = new LineShape(parent, name);
    l->setLineWidth(2);
    l->setColor(fromVbColor(color));
    // Initial span only; applyLayout() sets both lines again from the panel's size.
    l->setPoints(60, y, 2760, y);
    return l;
}

// The resize gives the description this name and size, whatever its style.
QFont withDescNameAndSize(QFont font) {
    // Keeps the given font's style, such as bold, and replaces only the family and the size (8
    // points).
    font.setFamily(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

// Halves go to the even number.
double roundEven(double v) {
    // nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

}  // namespace

// The rectangles are made in the order Shape1, Shape2, Shape3, so each later one paints over the
// earlier ones; the lines, frame and label come after and sit on top.
MyPanel::MyPanel(QWidget* parent, const QString& name)
    : QWidget(parent),
      shape1_(rectangle(this, QStringLiteral("Shape1"), 0x000000, {0, 0, 2775, 1815})),
      shape2_(rectangle(this, QStringLiteral("Shape2"), 0x808080, {0, 0, 2775, 1815})),
      shape3_(rectangle(this, QStringLiteral("Shape3"), 0x404040, {30, 30, 2775, 1815})),
      line1_(line(this, QStringLiteral("Line1"), 0x000000, 1500)),
      line2_(line(this, QStringLiteral("Line2"), 0x808080, 1525)),
      measDesc_(new Label(this, QStringLiteral("MeasDesc"), kDefaultCaption)),
      measPan_(new QFrame(this)),
      storedBack_(kDefaultBack) {
    setObjectName(name);
    setMouseTracking(true);
    measDesc_->setForeColor(fromVbColor(kWhite));
    measDesc_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label and the frame let mouse events through, so the panel's own handlers see every
    // press and move.
    measDesc_->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeTw(measDesc_, 120, 1560, 2595, 255);
    measPan_->setObjectName(QStringLiteral("MeasPan"));
    measPan_->setFrameShape(QFrame::NoFrame);
    measPan_->setAutoFillBackground(true);
    QPalette p = measPan_->palette();
    p.setColor(QPalette::Window, fromVbColor(0x000040));
    measPan_->setPalette(p);
    measPan_->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeTw(measPan_, 120, 120, 2595, 1275);
    // Properties are set before the first layout, which reads rows_ for the minimum height and the
    // label's font.
    initProperties();
    placeTw(this, 0, 0, 2775, 1815);
    applyLayout();
}

void MyPanel::setBackColor(int32_t color) {
    shape3_->setFillColor(fromVbColor(color));
    // The edge is the back colour with 0x60 ORed into each byte, a lighter shade: 0x102030 gives
    // 0x706070.
    const QColor edge = fromVbColor(color | 0x606060);
    line2_->setColor(edge);
    shape2_->setFillColor(edge);
    Q_EMIT propertyChanged(QStringLiteral("BackColor"));
}

int32_t MyPanel::backColor() const {
    return toVbColor(shape3_->fillColor());
}

void MyPanel::setForeColor(int32_t color) {
    measDesc_->setForeColor(fromVbColor(color));
    Q_EMIT propertyChanged(QStringLiteral("ForeColor"));
}

int32_t MyPanel::foreColor() const {
    return toVbColor(measDesc_->foreColor());
}

void MyPanel::setEnabledFlag(bool enabled) {
    // The flag is only stored and announced; the widget's own enabled state is not touched.
    enabled_ = enabled;
    Q_EMIT propertyChanged(QStringLiteral("Enabled"));
}

void MyPanel::setDescFont(const QFont& font) {
    measDesc_->setFont(font);
    Q_EMIT propertyChanged(QStringLiteral("Font"));
}

QFont MyPanel::descFont() const {
    return measDesc_->font();
}

void MyPanel::setBackStyle(int16_t style) {
    backStyle_ = style;
    Q_EMIT propertyChanged(QStringLiteral("BackStyle"));
}

void MyPanel::setBorderStyle(int16_t style) {
    borderStyle_ = style;
    Q_EMIT propertyChanged(QStringLiteral("BorderStyle"));
}

void MyPanel::setCaption(const QString& caption) {
    measDesc_->setText(caption);
    Q_EMIT propertyChanged(QStringLiteral("Caption"));
}

QString MyPanel::caption() const {
    return measDesc_->text();
}

void MyPanel::setRows(int16_t rows) {
    // rows_ takes effect at the next applyLayout(), not in this setter.
    rows_ = rows;
    Q_EMIT propertyChanged(QStringLiteral("Rows"));
}

// The description's font on a new placement: the container's, as the resize
// leaves it.
QFont MyPanel::defaultDescFont() const {
    return withDescNameAndSize(parentWidget() != nullptr ? parentWidget()->font() : font());
}

void MyPanel::initProperties() {
    measDesc_->setFont(defaultDescFont());
    enabled_ = false;
    backStyle_ = 0;
    borderStyle_ = 0;
    rows_ = 1;
}

void MyPanel::readProperties(const PropertyBag& bag) {
    // The persisted back colour is Shape3's back colour, which its fill covers.
    storedBack_ = bag.read<int32_t>(QStringLiteral("BackColor"), kDefaultBack);
    measDesc_->setForeColor(fromVbColor(bag.read<int32_t>(QStringLiteral("ForeColor"), kWhite)));
    enabled_ = bag.read<bool>(QStringLiteral("Enabled"), false);
    measDesc_->setFont(bag.read<QFont>(QStringLiteral("Font"), defaultDescFont()));
    backStyle_ = bag.read<int16_t>(QStringLiteral("BackStyle"), 0);
    borderStyle_ = bag.read<int16_t>(QStringLiteral("BorderStyle"), 0);
    measDesc_->setText(bag.read<QString>(QStringLiteral("Caption"), kDefaultCaption));
    rows_ = bag.read<int16_t>(QStringLiteral("Rows"), 1);
}

void MyPanel::writeProperties(PropertyBag& bag) const {
    bag.write<int32_t>(QStringLiteral("BackColor"), storedBack_, kDefaultBack);
    bag.write<int32_t>(QStringLiteral("ForeColor"), foreColor(), kWhite);
    bag.write<bool>(QStringLiteral("Enabled"), enabled_, false);
    bag.write<QFont>(QStringLiteral("Font"), measDesc_->font(), defaultDescFont());
    bag.write<int16_t>(QStringLiteral("BackStyle"), backStyle_, 0);
    bag.write<int16_t>(QStringLiteral("BorderStyle"), borderStyle_, 0);
    bag.write<QString>(QStringLiteral("Caption"), measDesc_->text(), kDefaultCaption);
    bag.write<int16_t>(QStringLiteral("Rows"), rows_, 1);
}

void MyPanel::setSizeTw(double width, double height) {
    // Keeps left and top; applyLayout() may still raise the size to its minimum.
    placeTw(this, leftTw(this), topTw(this), width, height);
    applyLayout();
}

QSizeF MyPanel::sizeTw() const {
    const QRectF r = twipRect(this);
    // A size set in pixels from outside wins over the twips last placed.
    if (twipsToPixels(r.width()) != width() || twipsToPixels(r.height()) != height()) {
        return {pixelsToTwips(width()), pixelsToTwips(height())};
    }
    return r.size();
}

void MyPanel::resizeEvent(QResizeEvent* /*event*/) {
    applyLayout();
}

void MyPanel::applyLayout() {
    // placeTw on the panel itself resizes it, which calls resizeEvent and so this method again;
    // the flag stops that inner run.
    if (inLayout_) {
        return;
    }
    inLayout_ = true;
    QSizeF size = sizeTw();
    // The minimum height is 550 twips plus 250 per row, so 1 row gives 800 and 3 rows give 1300;
    // the width is at least 1000.
    const double minHeight = static_cast<double>(rows_) * 250 + 550;
    size.setWidth(std::max(size.width(), 1000.0));
    size.setHeight(std::max(size.height(), minHeight));
    if (size != twipRect(this).size()) {
        placeTw(this, leftTw(this), topTw(this), size.width(), size.height());
    }
    const double W = size.width();
    const double H = size.height();
    // For 2775 by 1815 twips the face is 2745 by 1785, the lines sit at y 1460 and 1485, the label
    // at 1565 and the frame is 2545 by 1235.
    const double w = roundEven(W - 30);
    const double h = roundEven(H - 30);
    placeTw(shape3_, 30, 30, w, h);
    placeTw(shape2_, 0, 0, W, H);
    placeTw(shape1_, 0, 0, W + 30, H + 30);
    line1_->setPoints(60, h - 325, w, h - 325);
    line2_->setPoints(60, h - 300, w, h - 300);
    // The label's font is reset to the fixed family and size on every layout, so a font read from
    // the properties keeps only its style.
    measDesc_->setFont(withDescNameAndSize(measDesc_->font()));
    placeTw(measDesc_, 120, h - 220, w - 150, 255);
    placeTw(measPan_, 120, 120, w - 200, h - 550);
    inLayout_ = false;
}

QPointF MyPanel::partPosTw(QPointF pixel) const {
    // The inner frame is tested before the label. A point in either is measured from that part's
    // corner; any other point is measured from the panel's corner, in twips.
    for (const QWidget* part :
         {static_cast<const QWidget*>(measPan_), static_cast<const QWidget*>(measDesc_)}) {
        if (part->geometry().contains(pixel.toPoint())) {
            return (pixel - QPointF(part->pos())) * kTwipsPerPixel;
        }
    }
    return pixel * kTwipsPerPixel;
}

void MyPanel::mousePressEvent(QMouseEvent* event) {
    // click_ gets the press, and its release() answer at mouse release decides whether Click is
    // emitted.
    click_.press(event);
    const QPointF at = partPosTw(event->position());
    Q_EMIT MouseDown(static_cast<int16_t>(vbButton(event->button())),
                     static_cast<int16_t>(vbShift(event->modifiers())), static_cast<float>(at.x()),
                     static_cast<float>(at.y()));
}

void MyPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (click_.release(event, rect())) {
        Q_EMIT Click();
    }
}

void MyPanel::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
    Q_EMIT DblClick();
}

void MyPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = partPosTw(event->position());
    // buttons() gives every button held. The mouse tracking set in the constructor also delivers
    // moves with no button held.
    Q_EMIT MouseMove(static_cast<int16_t>(vbButtons(event->buttons())),
                     static_cast<int16_t>(vbShift(event->modifiers())), static_cast<float>(at.x()),
                     static_cast<float>(at.y()));
}

}  // namespace pelm
