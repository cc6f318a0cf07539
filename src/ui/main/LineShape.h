#pragma once

#include <QColor>
#include <QLineF>
#include <QWidget>

namespace pelm {

// A straight line between two points given in twips in its container's twip
// coordinates (X1, Y1, X2, Y2). The control covers the line's bounding box and
// lets mouse events through.
class LineShape : public QWidget {
    Q_OBJECT

  public:
    LineShape(QWidget* parent, const QString& name);

    void setPoints(double x1, double y1, double x2, double y2);
    void setEnd(double x2, double y2);
    [[nodiscard]] double x1() const { return line_.x1(); }
    [[nodiscard]] double y1() const { return line_.y1(); }
    [[nodiscard]] double x2() const { return line_.x2(); }
    [[nodiscard]] double y2() const { return line_.y2(); }
    [[nodiscard]] QLineF lineTw() const { return line_; }

    void setColor(const QColor& color);
    [[nodiscard]] QColor color() const { return color_; }
    // Pixels.
    void setLineWidth(int width);
    [[nodiscard]] int lineWidth() const { return width_; }
    void setLineStyle(Qt::PenStyle style);
    [[nodiscard]] Qt::PenStyle lineStyle() const { return style_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void place();

    QLineF line_;
    // The line in its container's pixels, and its width, when last placed: placed again alike
    // (a dial's hand written at every cycle with the same angle) it is not drawn again.
    QLineF placed_;
    int placedWidth_ = 0;
    QColor color_{Qt::black};
    int width_ = 1;
    Qt::PenStyle style_ = Qt::SolidLine;
};

}  // namespace pelm
