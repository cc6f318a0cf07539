#pragma once

#include "base/LoopOperations.h"
#include "state/DeviceStatus.h"

namespace pelm {

// Whether the current controller's status (its mode, autoset state, phases) is known: read of it
// since it became current, or read now when no read of it has answered yet (a Pelm's status; the
// other families' come with their poll cycle). A check that judges the status asks here first, so
// that it never judges the figures of the controller before, nor a guess.
[[nodiscard]] inline bool CurrentStatusKnown() {
    if (!DeviceStatus.Read) {
        loopOps().LeggoDev_Status();
    }
    return DeviceStatus.Read;
}

}  // namespace pelm
