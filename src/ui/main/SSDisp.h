#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

#include <cstdint>

#include "ui/main/PropertyBag.h"

namespace pelm {

// One seven-segment digit with its decimal point, driven by the segment code
// that the controllers use for their own displays: bits 0 to 6 are segments a
// to g, bit 7 the decimal point, and a segment is lit when its bit is 0.
//
// The digit shows the character of the code (bit 7 forced to 1) from the
// character table; a code outside the table shows a blank. The point follows
// bit 7 of the code itself. SSDisp and SSDispBig are the two sizes.
class SegmentDigit : public QWidget {
    Q_OBJECT

  public:
    // Parts of the control in twips from its top-left corner.
    struct Layout {
        QSizeF size;   // fixed size of the control
        QRectF back;   // Shape1: the back rectangle
        QRectF digit;  // where the segments of the character are drawn
        QRectF point;  // Seg: the decimal point
    };

    static constexpr int kSegmentCount = 7;
    static constexpr int kPoint = 7;

    // Code 0..7 of a segment (a..g) or of the point, and its lit bit.
    [[nodiscard]] static bool inCharacterTable(int code);
    // The character of the table for code (" " for a blank), as the front panel prints it.
    [[nodiscard]] static QString characterOf(int code);

    void setCaption(int16_t code);
    [[nodiscard]] int16_t caption() const { return caption_; }

    // Colours are 32-bit colour numbers (red in the low byte, see VbColor.h).
    // Shape1's and the character's back colour. The point keeps its colour
    // until the next caption write.
    void setBackColor(int32_t color);
    [[nodiscard]] int32_t backColor() const { return back_; }

    // Kept for the container: they change nothing on the screen.
    void setForeColor(int32_t color);
    [[nodiscard]] int32_t foreColor() const { return fore_; }
    void setEnabledFlag(bool enabled);
    [[nodiscard]] bool enabledFlag() const { return enabled_; }
    void setStoredFont(const QFont& font);
    [[nodiscard]] QFont storedFont() const { return font_; }
    void setBackStyle(int16_t style);
    [[nodiscard]] int16_t backStyle() const { return backStyle_; }
    void setBorderStyle(int16_t style);
    [[nodiscard]] int16_t borderStyle() const { return borderStyle_; }
    void refresh() {}

    // New placement, loading from and saving to the container.
    void initProperties();
    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;

    // What is on the screen: the character, the lit segments (bit n = segment
    // n lit) and the point.
    [[nodiscard]] QString shownText() const { return text_; }
    [[nodiscard]] uint8_t litSegments() const { return lit_; }
    [[nodiscard]] bool pointLit() const { return pointColor_ == kLitColor; }
    [[nodiscard]] int32_t pointColor() const { return pointColor_; }

    // A pixel inside segment n (0..6) or the point (7), for looking at a grab.
    [[nodiscard]] QPoint probe(int part) const;

    static constexpr int32_t kLitColor = 0x0000FF;    // #FF0000, Shape1's border colour
    static constexpr int32_t kDesignBack = 0x000080;  // #800000

  Q_SIGNALS:
    // A property was written; name is its persisted name ("Caption", "BackColor", ...).
    void propertyChanged(const QString& name);

  protected:
    SegmentDigit(QWidget* parent, const QString& name, const Layout& layout);

    void paintEvent(QPaintEvent* event) override;

  private:
    [[nodiscard]] QRectF digitRect() const;
    [[nodiscard]] QPolygonF segmentPolygon(int segment) const;
    [[nodiscard]] QPointF slant(QPointF p) const;

    Layout layout_;
    int16_t caption_ = 0;
    int32_t back_ = kDesignBack;
    int32_t pointColor_ = kLitColor;
    int32_t fore_ = 0;
    bool enabled_ = false;
    QFont font_;
    int16_t backStyle_ = 0;
    int16_t borderStyle_ = 0;
    int32_t storedBack_ = 128;
    QString text_ = QStringLiteral("8");
    uint8_t lit_ = 0x7F;
};

// The small digit: 540 x 600 twips (the main window's power-factor digits).
class SSDisp : public SegmentDigit {
    Q_OBJECT

  public:
    SSDisp(QWidget* parent, const QString& name);
};

// The large digit: 650 x 800 twips (the front panel's main display).
class SSDispBig : public SegmentDigit {
    Q_OBJECT

  public:
    SSDispBig(QWidget* parent, const QString& name);
};

}  // namespace pelm
