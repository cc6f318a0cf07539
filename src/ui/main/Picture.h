#pragma once

#include <QPixmap>
#include <QWidget>

#include "ui/main/ClickTracker.h"

namespace pelm {

// An image box. The picture is stretched over the control or drawn at its own
// size in the centre (scaled down, keeping its shape, when it does not fit).
class Picture : public QWidget {
    Q_OBJECT

  public:
    Picture(QWidget* parent, const QString& name);

    void setPicture(const QPixmap& picture);
    [[nodiscard]] QPixmap picture() const { return picture_; }

    void setStretch(bool stretch);
    [[nodiscard]] bool stretch() const { return stretch_; }

  Q_SIGNALS:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPixmap picture_;
    bool stretch_ = false;
    ClickTracker click_;
};

}  // namespace pelm
