#pragma once

#include <QColor>
#include <QLabel>

#include "ui/main/ClickTracker.h"

namespace pelm {

// A caption or value label of a window. Transparent and borderless unless made
// opaque or bordered; raises clicked() when the mouse button is released over it.
class Label : public QLabel {
    Q_OBJECT

  public:
    Label(QWidget* parent, const QString& name, const QString& caption = {});

    void setOpaque(bool opaque);
    [[nodiscard]] bool isOpaque() const { return opaque_; }

    void setSingleBorder(bool border);
    [[nodiscard]] bool hasSingleBorder() const { return border_; }

    void setBackColor(const QColor& color);
    [[nodiscard]] QColor backColor() const;

    void setForeColor(const QColor& color);
    [[nodiscard]] QColor foreColor() const;

    // The width a layout should give the label (0: as its text needs); the
    // label may still be made narrower.
    void setHintWidth(int pixels);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

  Q_SIGNALS:
    void clicked();
    void doubleClicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    bool opaque_ = false;
    bool border_ = false;
    int hintWidth_ = 0;
    ClickTracker click_;
};

}  // namespace pelm
