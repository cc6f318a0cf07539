#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace pelm {

// A push button of a window: named for lookups and tests, captioned by its text id (an id of
// 0 keeps the designed caption), translated with the rest of the window.
QPushButton* TextButton(QWidget* parent, const QString& name, int textId,
                        const QString& design = {});

}  // namespace pelm
