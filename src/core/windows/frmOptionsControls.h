#pragma once

// Small builders of the options window's controls, shared by its pages.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "base/NumberText.h"
#include "texts/TranslateForm.h"

namespace pelm::options {

// A caption translated by its text id.
inline QLabel* captionLabel(QWidget* parent, int textId) {
    auto* label = new QLabel(parent);
    setTextId(label, textId);
    return label;
}

// A push button that never takes the Enter key from OK; its caption is the text id's when one
// is given.
inline QPushButton* pageButton(QWidget* parent, const QString& name, int textId = 0,
                               const QString& caption = {}) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (textId > 0) {
        setTextId(button, textId);
    }
    return button;
}

// The whole number a box holds, as the number reader takes it.
inline qint64 boxNumber(const QLineEdit* box) {
    return RoundHalfEven(Val(box->text()));
}

}  // namespace pelm::options
