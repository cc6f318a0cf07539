#include "base/ControllerPick.h"

#include <QString>

#include <algorithm>

#include <optional>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/LoopOperations.h"
#include "base/ParFileLoads.h"
#include "base/PostedCommands.h"
#include "base/WindowRequests.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"

namespace pelm {
namespace {

bool picksWaiting = false;

// The restores a closed bank test's window posted for its controller (its parameter file, its
// automatic mode, its restart) are the only requests of these kinds the program raises itself:
// they wait until they are served, or dropped as asked for a controller left. Read from the
// requests themselves, the hold ends where they end, and the operator's own load, restart or
// mode, asked later for any controller, is never taken for one of them.
bool testRestoresWaiting() {
    const PendingRequestsRecord& r = PendingRequests;
    return (r.AutoMode && RequestRaisedByProgram(r.AutoMode)) ||
           (r.Reboot && RequestRaisedByProgram(r.Reboot)) ||
           !ParFileLoadRaisedByProgramPending().isEmpty();
}

}  // namespace

void AskPick(int16_t slot) {
    CurrentInstrument.RequestedSlot = slot;
    // Outside a job's wait (no job, or the list set by the program itself) the pass switches.
    if (!WorkWaitsForJob()) {
        return;
    }
    // After the outermost job, not the innermost: a pick asked inside a request's wait within a
    // pass would else switch in the middle of the pass, and the rest of the pass would serve the
    // work asked for the controller left to the one picked. Picks asked again while one waits are
    // one: the switch goes to the slot requested last.
    picksWaiting = true;
    RunAfterJobs(QStringLiteral("CambioStrumento"), [] {
        picksWaiting = false;
        // Asked in the same wait as the program's end: going on line to the controller picked
        // would only keep the operator waiting for the end.
        if (DeviceJob::ProgramEndAsked()) {
            return;
        }
        SwitchToRequestedSlot();
    });
}

bool PickWaiting() {
    return picksWaiting;
}

bool ControllerHeld() {
    return TestSlot != 0 || testRestoresWaiting();
}

bool WaitsForPick(const std::optional<AskedController>& asked) {
    const CurrentInstrumentRecord& current = CurrentInstrument;
    return asked && current.RequestedSlot != current.Slot && asked->Slot == current.RequestedSlot;
}

std::optional<DroppedWork> ReleaseKeyBeforeSwitch() {
    PendingRequestsRecord& r = PendingRequests;
    // A key sent and still held down on the panel has no release posted yet: it is let go here
    // all the same, as the program leaves the controller that holds it. The panel's release
    // afterwards is for that controller alone.
    const bool keyHeldHere = r.FrontKeyHeldBy == CurrentControllerAsked();
    const bool releaseWaits = r.FrontKeyRelease != 0 || keyHeldHere ||
                              std::any_of(r.FrontKeysEarlier.begin(), r.FrontKeysEarlier.end(),
                                          [](const PelmKeyWrite& w) { return w.write == 0; });
    if (!releaseWaits) {
        return std::nullopt;
    }
    // A release of another controller (reached over a link left since) cannot reach it from here:
    // the pass drops it with the others.
    const std::optional<AskedController> asked = r.FrontKeyRelease != 0
                                                     ? RequestAskedFor(r.FrontKeyRelease)
                                                     : RequestAskedFor(r.FrontKeysEarlier);
    if (asked && *asked != CurrentControllerAsked()) {
        return std::nullopt;
    }
    // Off line nothing is written, not even over a serial port that stays open: the keys that
    // wait were pressed off line, and a key held before going off line was let go then, unless
    // the link was given up without its release (a modem's carrier lost).
    if (!CurrentInstrument.Online) {
        TellReleaseDroppedOffLine(CurrentControllerAsked());
        return DropPelmKeys() ? std::optional(DroppedWork::KeyOffLine) : std::nullopt;
    }
    // One release lets go of whatever key the controller holds. The keys not sent yet go with it,
    // as pressed for the controller being left: written after it, with no release behind them,
    // they would stay held when the same controller comes back (Options cancelled).
    const bool keysDropped = DropPelmKeys();
    WriteLog(QStringLiteral("CambioStrumento: the front-panel key is released first"));
    // A release that does not get through is not sent again: the program leaves this controller.
    // The switch goes on all the same, as the operator asked; they hear that the controller left
    // may hold the key still.
    if (ReleaseNotTaken(loopOps().Comando_Tasto(0, true))) {
        WriteLog(
            QStringLiteral("CambioStrumento: the release did not reach the controller; it may "
                           "hold the key still"));
        // Told once: the record of the key held is let go with the controller.
        PendingRequests.FrontKeyHeldBy.reset();
        TellDropped(DroppedWork::ReleaseNotTaken);
    }
    return keysDropped ? std::optional(DroppedWork::AskedForControllerLeft) : std::nullopt;
}

void TellReleaseDroppedOffLine(const AskedController& controller) {
    std::optional<AskedController>& heldBy = PendingRequests.FrontKeyHeldBy;
    if (heldBy != controller) {
        return;
    }
    heldBy.reset();
    WriteLog(
        QStringLiteral("[GestioneRichieste] FrontKey release dropped off line; the controller "
                       "may hold the key still"));
    TellDropped(DroppedWork::ReleaseNotTaken);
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
    const std::optional<DroppedWork> keysDropped = ReleaseKeyBeforeSwitch();
    loopOps().GoOffline();
    current.Slot = current.RequestedSlot;
    loopOps().GoOnline();
    // The switch has run: the keys share the box of what else it drops.
    if (keysDropped) {
        TellDropped(*keysDropped);
    }
}

void TellKeysDroppedAtSwitch(std::optional<DroppedWork> dropped) {
    if (!dropped) {
        return;
    }
    NewDropOccasion();
    TellDropped(*dropped);
}

}  // namespace pelm
