/*
 * Picks the HID implementation that the adapter code talks to. An installed one wins; otherwise a
 * default is built once, on first use, according to the environment.
 */
#include "link/HidDevice.h"

#include <memory>

#include "link/HidApiDevice.h"
#include "link/HidSocketDevice.h"

namespace pelm {
namespace {

HidDevice* installed = nullptr;

std::unique_ptr<HidDevice> makeDefault() {
    const QString socket = qEnvironmentVariable("PELM_VU41_SOCKET");
    if (!socket.isEmpty()) {
        return std::make_unique<HidSocketDevice>(socket);
    }
    return std::make_unique<HidApiDevice>();
}

HidDevice& defaultDevice() {
    // Built only once, so changing PELM_VU41_SOCKET later has no effect.
    static const std::unique_ptr<HidDevice> device = makeDefault();
    return *device;
}

}  // namespace

HidDevice& hidDevice() {
    return installed != nullptr ? *installed : defaultDevice();
}

void setHidDevice(HidDevice* replacement) {
    installed = replacement;
}

}  // namespace pelm
