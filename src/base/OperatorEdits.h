#pragma once

#include <QList>
#include <QObject>

class QWidget;

namespace pelm {

// Watches the controls of a window for what the operator changes in them: a text typed, an item
// chosen in a list, a box ticked or an option chosen. Only the operator's own changes count: the
// program's setText, setCurrentIndex and setChecked do not send the signals watched. The controls
// watched are those the window holds when the watch is made. A control that only chooses what a
// button acts on (the pick an Add button adds) changes nothing by itself: it is left out.
class OperatorEdits final : public QObject {
  public:
    explicit OperatorEdits(QWidget* window, const QList<const QWidget*>& choicesForAButton = {});

    // True once the operator changed a control.
    [[nodiscard]] bool Any() const { return any_; }

  private:
    void edited() { any_ = true; }

    bool any_ = false;
};

}  // namespace pelm
