#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "ui/main/ClickTracker.h"
#include "ui/main/PropertyBag.h"

class QFrame;

namespace pelm {

class Label;
class LineShape;
class Shape;

// A framed measurement panel: a dark display area (MeasPan) above an engraved
// line and a one-line description (MeasDesc). Its minimum height grows with
// the number of rows it must hold. Colours are 32-bit colour numbers (red in
// the low byte, see VbColor.h); sizes are twips.
class MyPanel : public QWidget {
    Q_OBJECT

  public:
    MyPanel(QWidget* parent, const QString& name);

    // The face colour; writing it also sets the light edge and the lower line
    // to the face colour OR #606060.
    void setBackColor(int32_t color);
    [[nodiscard]] int32_t backColor() const;

    // The description's text colour.
    void setForeColor(int32_t color);
    [[nodiscard]] int32_t foreColor() const;

    void setEnabledFlag(bool enabled);
    [[nodiscard]] bool enabledFlag() const { return enabled_; }

    // The description's font; the next resize sets its name and size back.
    void setDescFont(const QFont& font);
    [[nodiscard]] QFont descFont() const;

    void setBackStyle(int16_t style);
    [[nodiscard]] int16_t backStyle() const { return backStyle_; }
    void setBorderStyle(int16_t style);
    [[nodiscard]] int16_t borderStyle() const { return borderStyle_; }
    void refresh() {}

    void setCaption(const QString& caption);
    [[nodiscard]] QString caption() const;

    // Rows the panel must have room for; takes effect at the next resize.
    void setRows(int16_t rows);
    [[nodiscard]] int16_t rows() const { return rows_; }

    // Sets the size in twips; the resize rules then apply.
    void setSizeTw(double width, double height);
    [[nodiscard]] QSizeF sizeTw() const;

    void initProperties();
    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;

    [[nodiscard]] Shape* part1() const { return shape1_; }
    [[nodiscard]] Shape* part2() const { return shape2_; }
    [[nodiscard]] Shape* part3() const { return shape3_; }
    [[nodiscard]] LineShape* line1() const { return line1_; }
    [[nodiscard]] LineShape* line2() const { return line2_; }
    [[nodiscard]] Label* MeasDesc() const { return measDesc_; }
    [[nodiscard]] QFrame* MeasPan() const { return measPan_; }

  Q_SIGNALS:
    void propertyChanged(const QString& name);
    void Click();
    void DblClick();
    // Button and Shift as vbButton/vbShift give them; X and Y in twips from the
    // corner of the part that received the event.
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    void MouseMove(int16_t button, int16_t shift, float x, float y);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void applyLayout();
    [[nodiscard]] QFont defaultDescFont() const;
    [[nodiscard]] QPointF partPosTw(QPointF pixel) const;

    Shape* shape1_;
    Shape* shape2_;
    Shape* shape3_;
    LineShape* line1_;
    LineShape* line2_;
    Label* measDesc_;
    QFrame* measPan_;
    bool enabled_ = false;
    int16_t backStyle_ = 0;
    int16_t borderStyle_ = 0;
    int16_t rows_ = 1;
    int32_t storedBack_;
    bool inLayout_ = false;
    ClickTracker click_;
};

}  // namespace pelm
