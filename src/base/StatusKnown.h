#pragma once

#include "base/LoopOperations.h"
#include "state/DeviceStatus.h"

namespace pelm {

// Whether the current controller's status (its mode, autoset state, phases) is known: read of it
// since it became current, or read now, in any family, when no read of it has answered yet (each
// family's read returns at once for a controller of another). A check that judges the status asks
// here first, so that it never judges the figures of the controller before, nor a guess.
[[nodiscard]] inline bool CurrentStatusKnown() {
    if (!DeviceStatus.Read) {
        loopOps().LeggoDev_Status();
        loopOps().LeggoDev_Status_Tarv();
        loopOps().LeggoDev_Status_Nesk();
    }
    return DeviceStatus.Read;
}

}  // namespace pelm
