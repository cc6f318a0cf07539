#include "base/StatusKnown.h"

#include "base/LoopOperations.h"
#include "state/CurrentDevice.h"

namespace pelm {
namespace {

// Constant-initialized: bound before any check can run, whatever the order of start-up.
CurrentStatusRead boundRead = nullptr;

// A program without the link's floor (none ships so) reads the family's status as it stands.
bool readUnbound() {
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

}  // namespace

void BindCurrentStatusRead(CurrentStatusRead read) {
    boundRead = read;
}

bool ReadCurrentStatus() {
    return boundRead != nullptr ? boundRead() : readUnbound();
}

}  // namespace pelm
