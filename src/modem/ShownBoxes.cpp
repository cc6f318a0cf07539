/*
 * Compares, copies and clears a modem window's text boxes against the texts recorded as shown,
 * matching them by box name.
 */
#include "modem/ShownBoxes.h"

#include <QCheckBox>
#include <QLineEdit>

namespace pelm {

bool BoxesEdited(const QHash<QString, QLineEdit*>& boxes, const ShownTexts& shown) {
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        // Only names recorded in shown are checked; a name with no box is skipped, so a box never
        // recorded never counts as edited.
        const QLineEdit* box = boxes.value(it.key());
        if (box != nullptr && box->text() != it.value()) {
            return true;
        }
    }
    return false;
}

void TakeBoxesAsShown(const QHash<QString, QLineEdit*>& boxes, ShownTexts& shown) {
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        // Names without a box keep their recorded text, and no new name is added.
        if (const QLineEdit* box = boxes.value(it.key())) {
            it.value() = box->text();
        }
    }
}

void ClearBoxes(const QHash<QString, QLineEdit*>& boxes, const QHash<QString, QCheckBox*>& checks) {
    for (QLineEdit* b : boxes) {
        b->clear();
    }
    for (QCheckBox* c : checks) {
        c->setChecked(false);
    }
}

}  // namespace pelm
