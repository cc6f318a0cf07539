/*
 * Answers whether the current controller's set-point has been read, choosing by device family. It
 * also moves the Pelm set-point bar to that set-point with the bar's signals blocked, so the move
 * posts nothing.
 */
#include "ui/main/SetpointBar.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include "state/CurrentDevice.h"
#include "state/FamilyData.h"
#include "state/PelmSetpoint.h"
#include "ui/main/frmMain.h"

namespace pelm {

namespace {

// This is the code of power factor 1.00. The bar shows the code less 100, so code 100 sits at 0
// and code 95 at -5.
constexpr int kUnityCode = 100;

}  // namespace

bool PelmSetpointBarKnown() {
    return PelmSetpoint >= kPelmSetpointMin && PelmSetpoint <= kPelmSetpointMax;
}

bool SetpointKnownToStepFrom() {
    const uint8_t family = CurrentDeviceType();
    if (IsPelmFamily(family)) {
        return PelmSetpointBarKnown();
    }
    if (family == 3) {
        return TarvData.SetpointKnown();
    }
    if (family == 4) {
        return NeskData.SetpointKnown();
    }
    return false;
}

void ShowPelmSetpointOnBar() {
    QScrollBar* bar = MainWindow().barSetPoint();
    const QSignalBlocker quiet(bar);
    bar->setValue(PelmSetpointBarKnown() ? PelmSetpoint - kUnityCode : 0);
}

}  // namespace pelm
