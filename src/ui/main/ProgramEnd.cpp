#include "ui/main/ProgramEnd.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "base/AsksAtClose.h"
#include "base/DeviceJob.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// The windows of the operator: not the main one (its close is the way out itself), not a menu
// or a tip that happens to be open.
bool operatorWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return dynamic_cast<const frmMain*>(w) == nullptr && w->isVisible() && type != Qt::Popup &&
           type != Qt::ToolTip;
}

}  // namespace

bool CloseWindowsBeforeEnd() {
    // A window's close may delete or close others (its own progress window, a window it owns).
    QList<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (operatorWindow(w)) {
            open.append(w);
        }
    }
    for (const QPointer<QWidget>& w : open) {
        if (w != nullptr && w->isVisible() && !w->close()) {
            return false;
        }
    }
    return true;
}

void EndJobsWhenNothingIsAsked() {
    if (!AnyWindowAsksAtClose()) {
        AskEndOfJobs();
    }
}

}  // namespace pelm
