#pragma once

#include <QString>

namespace pelm {

// What a step row of the main window shows for a count, a time or a power that no read of the
// controller in use brought: unknown, which nothing takes for a figure (a step not there shows
// "---").
inline const QString kStepFigureUnknown = QStringLiteral("----");

}  // namespace pelm
