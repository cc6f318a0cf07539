#include "setup/pages/SetpointLine.h"

#include <functional>

#include "devices/main/PelmCommands.h"
#include "devices/main/PelmMeasures.h"
#include "link/LivePass.h"
#include "link/ReadInStep.h"
#include "state/PelmSetpoint.h"
#include "state/QueryOk.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {

QString ReadSetpointLine() {
    // The line is written to a file or a printout at once, so no later pass could find its answer
    // void: the set-point is read in a pass of its own. One proven another request's is read again
    // once, the link quiet; out of step again it counts as unread.
    const bool stands =
        ReadInStep(QStringLiteral("[LeggoDev_SetCosfi]"), [](const std::function<void()>& voided) {
            QueryOk = false;
            LeggoDev_SetCosfi();
            if (!QueryOk) {
                return false;
            }
            TookFromLastAnswer(u"the set-point line", voided);
            return true;
        });
    // Outside its range the read leaves the window's labels as they were.
    const bool shown = stands && PelmSetpoint >= kPelmSetpointMin &&
                       PelmSetpoint <= kPelmSetpointMax && MainWindowLoaded();
    if (!shown) {
        return {};
    }
    return MainWindow().LabSetDpf()->text() + QLatin1Char(' ') +
           MainWindow().labSetIndCap()->text();
}

}  // namespace pelm
