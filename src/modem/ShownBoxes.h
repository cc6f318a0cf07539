#pragma once

#include <QHash>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace pelm {

// The texts a modem window's boxes showed as the controller holds them (after a read, or a
// write it took), by box name.
using ShownTexts = QHash<QString, QString>;

// True when a box shown with the controller's text holds another one now: an edit not sent.
[[nodiscard]] bool BoxesEdited(const QHash<QString, QLineEdit*>& boxes, const ShownTexts& shown);

// After a write the controller took: what the shown boxes hold is what it holds.
void TakeBoxesAsShown(const QHash<QString, QLineEdit*>& boxes, ShownTexts& shown);

// Empties every box and clears every tick: no device value outlives a window.
void ClearBoxes(const QHash<QString, QLineEdit*>& boxes, const QHash<QString, QCheckBox*>& checks);

}  // namespace pelm
