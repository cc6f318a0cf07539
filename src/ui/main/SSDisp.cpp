/*
 * Draws one seven-segment digit with a point from a one-byte code and keeps its other properties
 * for a container's PropertyBag. setCaption looks the code up in kCharacters and derives the
 * lit-segment mask lit_, the text text_ and the point colour, repainting only on a change.
 * paintEvent draws the slanted bars and the point from those fields. Geometry comes from a Layout
 * in twips, converted to pixels at each use, and SSDisp and SSDispBig differ only in that layout.
 * Font, fore colour, enabled and the two styles are only stored and announced through
 * propertyChanged.
 */
#include "ui/main/SSDisp.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

#include "base/Twips.h"
#include "ui/main/StoreChanged.h"
#include "ui/main/VbColor.h"

namespace pelm {
namespace {

struct TableEntry {
    int code;
    const char* text;
};

// The characters the digit can show; every other code shows a blank.
constexpr std::array<TableEntry, 33> kCharacters{{
    {128, "8"}, {130, "6"}, {131, "b"},  {134, "E"}, {135, "t"}, {136, "A"}, {137, "H"},
    {139, "h"}, {140, "P"}, {142, "F"},  {144, "9"}, {146, "5"}, {153, "4"}, {156, "\u00B0"},
    {161, "d"}, {163, "o"}, {164, "2"},  {167, "c"}, {171, "n"}, {175, "r"}, {176, "3"},
    {191, "-"}, {192, "0"}, {193, "U"},  {194, "G"}, {198, "C"}, {199, "L"}, {225, "J"},
    {227, "u"}, {248, "7"}, {249, " I"}, {251, "i"}, {255, " "},
}};

// A linear search over the 33 entries. It returns null for an unlisted code, which the callers
// show as a blank.
const TableEntry* findEntry(int code) {
    const auto it = std::find_if(kCharacters.begin(), kCharacters.end(),
                                 [code](const TableEntry& e) { return e.code == code; });
    return it == kCharacters.end() ? nullptr : &*it;
}

QRectF toPixels(const QRectF& twips) {
    return {twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel, twips.width() / kTwipsPerPixel,
            twips.height() / kTwipsPerPixel};
}

// The forward lean of the digits, as on the controllers' own displays.
constexpr double kLean = 0.08;

}  // namespace

bool SegmentDigit::inCharacterTable(int code) {
    return findEntry(code) != nullptr;
}

QString SegmentDigit::characterOf(int code) {
    const TableEntry* e = findEntry(code);
    return e == nullptr ? QStringLiteral(" ") : QString::fromUtf8(e->text);
}

SegmentDigit::SegmentDigit(QWidget* parent, const QString& name, const Layout& layout)
    : QWidget(parent), layout_(layout) {
    setObjectName(name);
    // The widget's size is fixed from the layout's size in twips; the other rectangles are
    // converted when drawn.
    setFixedSize(twipsToPixels(layout.size.width()), twipsToPixels(layout.size.height()));
    initProperties();
}

// These defaults match those of readProperties and writeProperties: a missing bag value reads as
// them, and a value equal to them is not written.
void SegmentDigit::initProperties() {
    caption_ = 0;
    fore_ = 0;
    enabled_ = false;
    font_ = parentWidget() != nullptr ? parentWidget()->font() : font();
    backStyle_ = 0;
    borderStyle_ = 0;
    storedBack_ = 128;
}

void SegmentDigit::readProperties(const PropertyBag& bag) {
    storedBack_ = bag.read<int32_t>(QStringLiteral("BackColor"), 128);
    fore_ = bag.read<int32_t>(QStringLiteral("ForeColor"), 0);
    enabled_ = bag.read<bool>(QStringLiteral("Enabled"), false);
    // The font's default is the container's current font. A font equal to it is left out of the
    // bag, and on reading it follows the container again.
    const QFont containerFont = parentWidget() != nullptr ? parentWidget()->font() : font();
    font_ = bag.read<QFont>(QStringLiteral("Font"), containerFont);
    backStyle_ = bag.read<int16_t>(QStringLiteral("BackStyle"), 0);
    borderStyle_ = bag.read<int16_t>(QStringLiteral("BorderStyle"), 0);
    // Loading stores the caption without drawing it.
    caption_ = bag.read<int16_t>(QStringLiteral("Caption"), 0);
}

void SegmentDigit::writeProperties(PropertyBag& bag) const {
    bag.write<int32_t>(QStringLiteral("BackColor"), storedBack_, 128);
    bag.write<int32_t>(QStringLiteral("ForeColor"), fore_, 0);
    bag.write<bool>(QStringLiteral("Enabled"), enabled_, false);
    const QFont containerFont = parentWidget() != nullptr ? parentWidget()->font() : font();
    bag.write<QFont>(QStringLiteral("Font"), font_, containerFont);
    bag.write<int16_t>(QStringLiteral("BackStyle"), backStyle_, 0);
    bag.write<int16_t>(QStringLiteral("BorderStyle"), borderStyle_, 0);
    bag.write<int16_t>(QStringLiteral("Caption"), caption_, 0);
}

void SegmentDigit::setCaption(int16_t code) {
    caption_ = code;
    Q_EMIT propertyChanged(QStringLiteral("Caption"));
    // Forcing bit 7 makes codes 0 to 127 find the same entry as code + 128. A negative code stays
    // negative and finds none.
    const auto withPoint = static_cast<int16_t>(code | 128);
    const TableEntry* entry = withPoint >= 128 && withPoint <= 255 ? findEntry(withPoint) : nullptr;
    // The character's segments are exactly the code's lit bits.
    const bool textChanged = StoreChanged(
        text_, entry == nullptr ? QStringLiteral(" ") : QString::fromUtf8(entry->text));
    // Segments are active low: a clear bit s lights segment s, so code 128 lights all seven
    // segments and code 255 none.
    const bool litChanged = StoreChanged(
        lit_, entry == nullptr ? uint8_t{0} : static_cast<uint8_t>(~entry->code & 0x7F));
    // A clear bit 7 lights the point. A set bit 7 paints the point in the current back colour, so
    // it vanishes against the background.
    const bool pointChanged = StoreChanged(pointColor_, (code & 128) != 0 ? back_ : kLitColor);
    if (textChanged || litChanged || pointChanged) {
        update();
    }
}

void SegmentDigit::setBackColor(int32_t color) {
    // propertyChanged is emitted even for an unchanged colour; only a real change repaints.
    const bool changed = StoreChanged(back_, color);
    Q_EMIT propertyChanged(QStringLiteral("BackColor"));
    if (changed) {
        update();
    }
}

void SegmentDigit::setForeColor(int32_t color) {
    fore_ = color;
    Q_EMIT propertyChanged(QStringLiteral("ForeColor"));
}

void SegmentDigit::setEnabledFlag(bool enabled) {
    enabled_ = enabled;
    Q_EMIT propertyChanged(QStringLiteral("Enabled"));
}

void SegmentDigit::setStoredFont(const QFont& font) {
    font_ = font;
    Q_EMIT propertyChanged(QStringLiteral("Font"));
}

void SegmentDigit::setBackStyle(int16_t style) {
    backStyle_ = style;
    Q_EMIT propertyChanged(QStringLiteral("BackStyle"));
}

void SegmentDigit::setBorderStyle(int16_t style) {
    borderStyle_ = style;
    Q_EMIT propertyChanged(QStringLiteral("BorderStyle"));
}

QRectF SegmentDigit::digitRect() const {
    return toPixels(layout_.digit);
}

QPointF SegmentDigit::slant(QPointF p) const {
    const QRectF d = digitRect();
    // Each point moves right by kLean times its height above the digit's bottom. A point 100
    // pixels up moves 8, while the bottom row stays put.
    return {p.x() + (d.bottom() - p.y()) * kLean, p.y()};
}

QPolygonF SegmentDigit::segmentPolygon(int segment) const {
    const QRectF d = digitRect();
    // Bars are 22 % of the digit's width thick and sit half a bar in from each edge, so they stay
    // inside the rectangle. gap is at least 0.6 pixel: a width of 20 gives t 4.4, h 2.2 and gap
    // 0.792.
    const double t = d.width() * 0.22;  // bar thickness
    const double h = t / 2;
    const double gap = std::max(t * 0.18, 0.6);
    const double left = d.left() + h;
    const double right = d.right() - h;
    const double top = d.top() + h;
    const double middle = d.center().y();
    const double bottom = d.bottom() - h;
    QPointF p;
    QPointF q;
    switch (segment) {
        case 0:  // a
            p = {left + gap, top}, q = {right - gap, top};
            break;
        case 1:  // b
            p = {right, top + gap}, q = {right, middle - gap};
            break;
        case 2:  // c
            p = {right, middle + gap}, q = {right, bottom - gap};
            break;
        case 3:  // d
            p = {left + gap, bottom}, q = {right - gap, bottom};
            break;
        case 4:  // e
            p = {left, middle + gap}, q = {left, bottom - gap};
            break;
        case 5:  // f
            p = {left, top + gap}, q = {left, middle - gap};
            break;
        default:  // g
            p = {left + gap, middle}, q = {right - gap, middle};
            break;
    }
    // A bar with pointed ends: six corners.
    const bool level = p.y() == q.y();
    // along runs half a bar along the bar and across half a bar across it. The hexagon is
    // therefore t thick, with pointed ends at p and q.
    const QPointF along = level ? QPointF(h, 0) : QPointF(0, h);
    const QPointF across = level ? QPointF(0, h) : QPointF(h, 0);
    QPolygonF polygon{p, p + along - across, q - along - across,
                      q, q - along + across, p + along + across};
    // The slant is applied to the finished corners, so every bar leans by the same rule.
    for (QPointF& corner : polygon) {
        corner = slant(corner);
    }
    return polygon;
}

QPoint SegmentDigit::probe(int part) const {
    if (part == kPoint) {
        return toPixels(layout_.point).center().toPoint();
    }
    const QPolygonF polygon = segmentPolygon(part);
    // Corners 0 and 3 are the slanted tips p and q, so their midpoint is the bar's centre.
    return ((polygon.at(0) + polygon.at(3)) / 2).toPoint();
}

void SegmentDigit::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QColor back = fromVbColor(back_);
    const QColor lit = fromVbColor(kLitColor);
    painter.fillRect(toPixels(layout_.back), back);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Dark segments stay faintly visible behind the red filter, as on a real display.
    const QColor ghost = QColor::fromRgbF(back.redF() * 0.9 + lit.redF() * 0.1,
                                          back.greenF() * 0.9 + lit.greenF() * 0.1,
                                          back.blueF() * 0.9 + lit.blueF() * 0.1);
    for (int s = 0; s < kSegmentCount; ++s) {
        // Bit s of lit_ picks the colour of segment s, in the a to g order of segmentPolygon.
        painter.setBrush((lit_ & (1U << s)) != 0 ? lit : ghost);
        painter.drawPolygon(segmentPolygon(s));
    }
    painter.setBrush(fromVbColor(pointColor_));
    painter.drawEllipse(toPixels(layout_.point));
}

SSDisp::SSDisp(QWidget* parent, const QString& name)
    : SegmentDigit(parent, name,
                   Layout{QSizeF(540, 600), QRectF(0, 0, 600, 700), QRectF(75, 60, 315, 465),
                          QRectF(420, 480, 75, 75)}) {}

SSDispBig::SSDispBig(QWidget* parent, const QString& name)
    : SegmentDigit(parent, name,
                   Layout{QSizeF(650, 800), QRectF(0, 0, 660, 850), QRectF(90, 75, 390, 600),
                          QRectF(540, 660, 75, 75)}) {}

}  // namespace pelm
