#pragma once

#include <QColor>
#include <QWidget>

namespace pelm {

// A drawn figure: rectangle, square, oval or circle, filled or hollow. A square
// or circle takes the largest size that fits the control, centred. The figure
// lets mouse events through to what lies under it.
class Shape : public QWidget {
    Q_OBJECT

  public:
    enum class Kind { Rectangle, Square, Oval, Circle, RoundedRectangle, RoundedSquare };

    Shape(QWidget* parent, const QString& name, Kind kind);

    [[nodiscard]] Kind kind() const { return kind_; }

    // A solid fill in fillColor(), or none (the figure is hollow).
    void setFillSolid(bool solid);
    [[nodiscard]] bool fillSolid() const { return fillSolid_; }
    void setFillColor(const QColor& color);
    [[nodiscard]] QColor fillColor() const { return fill_; }

    void setBorderColor(const QColor& color);
    [[nodiscard]] QColor borderColor() const { return border_; }
    // Pixels; 0 draws no border.
    void setBorderWidth(int width);
    [[nodiscard]] int borderWidth() const { return borderWidth_; }
    void setBorderStyle(Qt::PenStyle style);
    [[nodiscard]] Qt::PenStyle borderStyle() const { return borderStyle_; }

    // The figure's own rectangle in widget pixels.
    [[nodiscard]] QRectF figureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Kind kind_;
    bool fillSolid_ = false;
    QColor fill_{Qt::black};
    QColor border_{Qt::black};
    int borderWidth_ = 1;
    Qt::PenStyle borderStyle_ = Qt::SolidLine;
};

}  // namespace pelm
