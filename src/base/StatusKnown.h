#pragma once

#include "base/LoopOperations.h"
#include "state/CurrentDevice.h"
#include "state/DeviceStatus.h"

namespace pelm {

// Whether the current controller's status (its mode, autoset state, phases) is known: read of it
// since it became current, or read now, in any family, when no read of it has answered yet. A check
// that judges the status asks here first, so that it never judges the figures of the controller
// before, nor a guess.
[[nodiscard]] inline bool CurrentStatusKnown() {
    if (DeviceStatus.Read) {
        return true;
    }
    switch (CurrentDeviceType()) {
        case 3:
            loopOps().LeggoDev_Status_Tarv();
            break;
        case 4:
            loopOps().LeggoDev_Status_Nesk();
            break;
        default:
            loopOps().LeggoDev_Status();
            break;
    }
    return DeviceStatus.Read;
}

}  // namespace pelm
