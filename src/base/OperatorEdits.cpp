#include "base/OperatorEdits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace pelm {

OperatorEdits::OperatorEdits(QWidget* window, const QList<const QWidget*>& choicesForAButton)
    : QObject(window) {
    // An editable list's line is one of the lines.
    for (auto* line : window->findChildren<QLineEdit*>()) {
        if (choicesForAButton.contains(line) || choicesForAButton.contains(line->parentWidget())) {
            continue;
        }
        connect(line, &QLineEdit::textEdited, this, &OperatorEdits::edited);
    }
    for (auto* list : window->findChildren<QComboBox*>()) {
        if (choicesForAButton.contains(list)) {
            continue;
        }
        connect(list, &QComboBox::activated, this, &OperatorEdits::edited);
    }
    // A push button acts; a button that keeps a state (a tick box, an option) is an edit.
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->isCheckable() && !choicesForAButton.contains(button)) {
            connect(button, &QAbstractButton::clicked, this, &OperatorEdits::edited);
        }
    }
}

}  // namespace pelm
