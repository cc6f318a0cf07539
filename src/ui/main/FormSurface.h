#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace pelm {

// The client area of a window: its back colour and, over it, an optional
// background picture drawn at its own size from the top-left corner.
class FormSurface : public QWidget {
    Q_OBJECT

  public:
    FormSurface(QWidget* parent, const QString& name);

    void setBackColor(const QColor& color);
    [[nodiscard]] QColor backColor() const { return back_; }

    void setPicture(const QPixmap& picture);
    [[nodiscard]] QPixmap picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor back_;
    QPixmap picture_;
};

}  // namespace pelm
