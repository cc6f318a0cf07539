#pragma once

#include "base/LoopOperations.h"
#include "state/CurrentDevice.h"
#include "state/DeviceStatus.h"

namespace pelm {

// The read of the current controller's status that a check makes when it judges the status: a
// read in a pass of its own, whose answer judges nothing until the pass has proven it this read's
// own (bound by the floor that reaches the link, devices/main/CommandMayGo). True when a status
// of the current controller stands after it.
using CurrentStatusRead = bool (*)();
void BindCurrentStatusRead(CurrentStatusRead read);
[[nodiscard]] bool ReadCurrentStatus();

// Whether the current controller's status (its mode, autoset state, phases) is known: read of it
// since it became current, or read now, in any family, when no read of it has answered yet. A check
// that judges the status asks here first, so that it never judges the figures of the controller
// before, nor a guess. A command word judges through MayGoNow, which reads it afresh.
[[nodiscard]] inline bool CurrentStatusKnown() {
    return DeviceStatus.Read || ReadCurrentStatus();
}

}  // namespace pelm
