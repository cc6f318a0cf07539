#include "ui/main/SetpointBar.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include "state/PelmSetpoint.h"
#include "ui/main/frmMain.h"

namespace pelm {

namespace {

constexpr int kUnityCode = 100;

}  // namespace

bool PelmSetpointBarKnown() {
    return PelmSetpoint >= kPelmSetpointMin && PelmSetpoint <= kPelmSetpointMax;
}

void ShowPelmSetpointOnBar() {
    QScrollBar* bar = MainWindow().barSetPoint();
    const QSignalBlocker quiet(bar);
    bar->setValue(PelmSetpointBarKnown() ? PelmSetpoint - kUnityCode : 0);
}

}  // namespace pelm
