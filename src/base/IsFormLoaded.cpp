/*
 * Looks for a top-level window by exact object name; without a QApplication no widget can exist,
 * so it answers false.
 */
#include "base/IsFormLoaded.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace pelm {

bool IsFormLoaded(const QString& name) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [&name](const QWidget* w) { return w->objectName() == name; });
}

}  // namespace pelm
