#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>

#include <cstdint>

#include "ui/main/ClickTracker.h"
#include "ui/main/PropertyBag.h"

namespace pelm {

// A drawing surface that keeps a picture of what is drawn on it and passes its
// mouse and key events on to its container. Colours are 32-bit colour numbers
// (red in the low byte, bit 31 for a system colour, see VbColor.h);
// coordinates are twips.
class MyPicture : public QWidget {
    Q_OBJECT

  public:
    MyPicture(QWidget* parent, const QString& name);

    void setBackColor(int32_t color);
    [[nodiscard]] int32_t backColor() const { return back_; }
    void setForeColor(int32_t color);
    [[nodiscard]] int32_t foreColor() const { return fore_; }
    // A disabled surface receives no mouse or key input.
    void setEnabledFlag(bool enabled);
    [[nodiscard]] bool enabledFlag() const { return isEnabled(); }
    void setSurfaceFont(const QFont& font);
    [[nodiscard]] QFont surfaceFont() const { return font(); }
    // 0 transparent, 1 opaque.
    void setBackStyle(int16_t style);
    [[nodiscard]] int16_t backStyle() const { return backStyle_; }
    // 0 none, 1 fixed single.
    void setBorderStyle(int16_t style);
    [[nodiscard]] int16_t borderStyle() const { return borderStyle_; }
    // Repaints the surface; without AutoRedraw the drawing is not kept.
    void refresh();
    void setAutoRedraw(bool on);
    [[nodiscard]] bool autoRedraw() const { return autoRedraw_; }

    // A circle, arc or ellipse with centre (x, y) and the given radius (twips).
    // Start and end angles in radians; a negative angle also draws the radius
    // to it, closing a pie; equal angles draw the whole figure. Aspect is the
    // height to width ratio.
    void Circle_(float x, float y, float radius, int32_t color, float startPos, float endPos,
                 float aspect);
    // Clears the surface to its back colour.
    void Cls();
    // Draws nothing.
    void Line(int16_t flags, float x1, float y1, float x2, float y2, int32_t color);

    // 1 to 16, the pen's raster operation (13 copy pen).
    void setDrawMode(int16_t mode);
    [[nodiscard]] int16_t drawMode() const { return drawMode_; }
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 transparent, 6 inside solid.
    void setDrawStyle(int16_t style);
    [[nodiscard]] int16_t drawStyle() const { return drawStyle_; }
    // Pixels.
    void setDrawWidth(int16_t width);
    [[nodiscard]] int16_t drawWidth() const { return drawWidth_; }
    void setFillColor(int32_t color);
    [[nodiscard]] int32_t fillColor() const { return fillColor_; }
    // 0 solid, 1 transparent, 2 to 7 hatches.
    void setFillStyle(int16_t style);
    [[nodiscard]] int16_t fillStyle() const { return fillStyle_; }

    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;

    // What is drawn, at the surface's size.
    [[nodiscard]] QImage drawing() const { return image_; }

  Q_SIGNALS:
    void propertyChanged(const QString& name);
    void Click();
    void DblClick();
    void KeyDown(int16_t keyCode, int16_t shift);
    void KeyUp(int16_t keyCode, int16_t shift);
    void KeyPress(int16_t keyAscii);
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    void MouseMove(int16_t button, int16_t shift, float x, float y);
    void MouseUp(int16_t button, int16_t shift, float x, float y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void changed(const char* name);
    void fitImage();

    int32_t back_;
    int32_t fore_;
    int16_t backStyle_ = 0;
    int16_t borderStyle_ = 0;
    bool autoRedraw_ = true;
    int16_t drawMode_ = 13;
    int16_t drawStyle_ = 0;
    int16_t drawWidth_ = 1;
    int32_t fillColor_ = 0;
    int16_t fillStyle_ = 1;
    QImage image_;
    ClickTracker click_;
};

}  // namespace pelm
