/*
 * Makes a parented, named push button whose designed caption stays until TranslateForm replaces it
 * by its id.
 */
#include "texts/TextButton.h"

#include <QPushButton>

#include "texts/TranslateForm.h"

namespace pelm {

QPushButton* TextButton(QWidget* parent, const QString& name, int textId, const QString& design) {
    auto* button = new QPushButton(design, parent);
    button->setObjectName(name);
    setTextId(button, textId);
    return button;
}

}  // namespace pelm
