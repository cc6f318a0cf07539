#pragma once

#include <QColor>
#include <QWidget>

#include "ui/main/ClickTracker.h"

namespace pelm {

// A three-dimensional panel: a face with an outer and an inner bevel, an
// optional caption, and a flood (fill) that grows from one side to show a
// percentage. Used as a container, as a framed label and as a bar gauge.
class Panel3D : public QWidget {
    Q_OBJECT

  public:
    enum class Bevel { None, Raised, Inset };
    enum class Flood { None, LeftToRight, RightToLeft, TopToBottom, BottomToTop };

    Panel3D(QWidget* parent, const QString& name);

    void setCaption(const QString& caption);
    [[nodiscard]] QString caption() const { return caption_; }

    void setAlignment(Qt::Alignment alignment);
    [[nodiscard]] Qt::Alignment alignment() const { return alignment_; }

    void setBevels(Bevel outer, Bevel inner, int bevelWidth = 1, int borderWidth = 0);
    [[nodiscard]] Bevel bevelOuter() const { return outer_; }
    [[nodiscard]] Bevel bevelInner() const { return inner_; }

    void setBackColor(const QColor& color);
    [[nodiscard]] QColor backColor() const { return back_; }

    void setForeColor(const QColor& color);
    [[nodiscard]] QColor foreColor() const { return fore_; }

    void setFloodType(Flood type);
    [[nodiscard]] Flood floodType() const { return flood_; }

    // 0 to 100; values outside are limited.
    void setFloodPercent(int percent);
    [[nodiscard]] int floodPercent() const { return percent_; }

    void setFloodColor(const QColor& color);
    [[nodiscard]] QColor floodColor() const { return floodColor_; }

    // Writes the flood percentage ("37%") over the panel.
    void setFloodShowPercent(bool show);
    [[nodiscard]] bool floodShowPercent() const { return showPercent_; }

    // The area inside the bevels, in pixels.
    [[nodiscard]] QRect clientRect() const;

    // The part of the client area that the flood covers, in pixels.
    [[nodiscard]] QRect floodRect() const;

  Q_SIGNALS:
    void clicked();
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void drawBevel(class QPainter& painter, QRect& r, Bevel bevel) const;

    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    Bevel outer_ = Bevel::Raised;
    Bevel inner_ = Bevel::None;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    QColor back_;
    QColor fore_;
    Flood flood_ = Flood::None;
    int percent_ = 0;
    QColor floodColor_;
    bool showPercent_ = false;
    ClickTracker click_;
};

}  // namespace pelm
