#include "base/ControllerPick.h"

#include <QString>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/LoopOperations.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"

namespace pelm {
namespace {

int picksWaiting = 0;
bool restoresOwed = false;

bool restoresPending() {
    if (!restoresOwed) {
        return false;
    }
    restoresOwed = SetupJobs.LoadFile || PendingRequests.Reboot || PendingRequests.AutoMode;
    return restoresOwed;
}

}  // namespace

void AskPick(int16_t slot) {
    CurrentInstrument.RequestedSlot = slot;
    // Outside a job's wait (no job, or the list set by the program itself) the pass switches.
    if (!WorkWaitsForJob()) {
        return;
    }
    ++picksWaiting;
    RunDeviceJob(static_cast<QWidget*>(nullptr), [] {
        --picksWaiting;
        SwitchToRequestedSlot();
    });
}

bool PickWaiting() {
    return picksWaiting > 0;
}

bool ControllerHeld() {
    return TestSlot != 0 || restoresPending();
}

void HoldForTestRestores() {
    restoresOwed = true;
}

void SwitchToRequestedSlot() {
    CurrentInstrumentRecord& current = CurrentInstrument;
    if (current.Slot == current.RequestedSlot || ControllerHeld()) {
        return;
    }
    // A slot outside the table would address no instrument: the request is dropped.
    if (current.RequestedSlot < 1 || current.RequestedSlot > 32) {
        WriteLog(QStringLiteral("CambioStrumento: slot ") + QString::number(current.RequestedSlot) +
                 QStringLiteral(" refused"));
        current.RequestedSlot = current.Slot;
        return;
    }
    loopOps().GoOffline();
    current.Slot = current.RequestedSlot;
    loopOps().GoOnline();
}

}  // namespace pelm
