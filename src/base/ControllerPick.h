#pragma once

#include <cstdint>
#include <optional>

#include "base/DroppedWork.h"
#include "state/ControllerIdentity.h"

namespace pelm {

// A pick of another controller waits in the queue of device jobs like any other work: it never
// takes effect inside a job, so that every request of a job goes to the controller the job began
// with. Work asked before the pick goes to the controller that was current when it was asked, as
// far as it is served before the switch: what the pass leaves for later once the pick waits is
// dropped at its turn as asked for the controller left, and the operator is told once. Work asked
// after the pick waits behind it.
//
// The operator's pick of the slot in the instrument list. The choice is the requested slot at
// once (work asked after it is meant for that controller); the switch itself runs as a job: at
// the next pass when no job runs, else once the outermost job under way (the pass itself when it
// was asked inside a request's wait) and the work asked before the pick have ended.
void AskPick(int16_t slot);

// True while a pick asked inside a job's wait still waits for its turn: the pass leaves the
// switch to it.
[[nodiscard]] bool PickWaiting();

// True while a job that spans passes holds its controller: the capacitor-bank test from its start
// until its Finish or its window's close, and then while the restores that close posted (the
// parameter file, the automatic mode, the restart) wait to be served or dropped. A pick asked
// meanwhile waits for its end. Asking changes nothing.
[[nodiscard]] bool ControllerHeld();

// True when work asked for the controller given waits for a pick: asked for the controller picked
// while the switch to it has still to run (the next pass runs it, or a held controller keeps it
// waiting until its test ends), it is served once the switch has run, neither sent to the
// controller current meanwhile nor dropped as asked for another one.
[[nodiscard]] bool WaitsForPick(const std::optional<AskedController>& asked);

// A Pelm front-panel key written to the current controller stays held there until its release is
// written: a release that waits goes to it now, before a pick or a switch of link takes the
// program to another controller. The keys pressed after it that wait go with it: answers why,
// when any did (asked for the controller left; pressed off line, where nothing is written), for
// the caller to tell the operator once the change has begun (TellDropped). A release that does
// not get through where a key may be held is told at once: the controller left may hold it still.
[[nodiscard]] std::optional<DroppedWork> ReleaseKeyBeforeSwitch();

// A Pelm key's release dropped off line, for the controller given: when that controller may hold
// the key still (its release met silence, then the link was given up without it), the operator
// hears so once and the record of the key held is let go: nothing reaches the controller now.
void TellReleaseDroppedOffLine(const AskedController& controller);

// Before a change of controller that takes effect later (a call, a hang-up, the options, the
// loader): the keys that went with the release are told, as the beginning of the change, so that
// they share one box with what the change itself drops.
void TellKeysDroppedAtSwitch(std::optional<DroppedWork> dropped);

// Switches to the requested slot when it differs from the current one and the controller is
// not held: off line, the slot, on line. A slot outside the table is refused.
void SwitchToRequestedSlot();

}  // namespace pelm
