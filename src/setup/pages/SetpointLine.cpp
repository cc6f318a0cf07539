#include "setup/pages/SetpointLine.h"

#include "devices/main/PelmCommands.h"
#include "devices/main/PelmMeasures.h"
#include "state/PelmSetpoint.h"
#include "state/QueryOk.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {

QString ReadSetpointLine() {
    QueryOk = false;
    LeggoDev_SetCosfi();
    // Outside its range the read leaves the window's labels as they were.
    const bool shown = QueryOk && PelmSetpoint >= kPelmSetpointMin &&
                       PelmSetpoint <= kPelmSetpointMax && MainWindowLoaded();
    if (!shown) {
        return {};
    }
    return MainWindow().LabSetDpf()->text() + QLatin1Char(' ') +
           MainWindow().labSetIndCap()->text();
}

}  // namespace pelm
