#pragma once

#include <QWidget>

class QToolButton;

namespace pelm {

// A pair of arrow buttons without a value of its own: each click raises
// upClick() or downClick(), and the owner decides what a step means.
class UpDown : public QWidget {
    Q_OBJECT

  public:
    UpDown(QWidget* parent, const QString& name);

    [[nodiscard]] QToolButton* upButton() const { return up_; }
    [[nodiscard]] QToolButton* downButton() const { return down_; }

  Q_SIGNALS:
    void upClick();
    void downClick();

  private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace pelm
