#pragma once

#include <QMouseEvent>
#include <QRect>

namespace pelm {

// A click as the operator means it: the left button pressed and released over
// the same control.
class ClickTracker {
  public:
    void press(QMouseEvent* event) {
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }

    // True when this release completes a click inside area.
    [[nodiscard]] bool release(QMouseEvent* event, const QRect& area) {
        const bool click = pressed_ && event->button() == Qt::LeftButton &&
                           area.contains(event->position().toPoint());
        pressed_ = false;
        event->accept();
        return click;
    }

  private:
    bool pressed_ = false;
};

}  // namespace pelm
