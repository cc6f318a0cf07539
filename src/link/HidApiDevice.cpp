/*
 * Wraps hidapi for the adapter link. The library is initialised on the first enumerate or open,
 * kept for the object's lifetime and released in the destructor. At most one interface is held
 * open at a time, and it is closed before another is opened.
 */
#include "link/HidApiDevice.h"

#include <hidapi/hidapi.h>

namespace pelm {

HidApiDevice::~HidApiDevice() {
    close();
    if (initialised_) {
        hid_exit();
    }
}

bool HidApiDevice::initialise() {
    // A failed hid_init leaves the flag false, so the next call tries again.
    if (!initialised_) {
        initialised_ = hid_init() == 0;
    }
    return initialised_;
}

std::vector<HidDeviceInfo> HidApiDevice::enumerate() {
    std::vector<HidDeviceInfo> found;
    if (!initialise()) {
        return found;
    }
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* d = list; d != nullptr; d = d->next) {
        // hidapi gives the path as a local 8-bit string and the serial as a wide string; a device
        // without a serial gets an empty one.
        const QString serial =
            d->serial_number != nullptr ? QString::fromWCharArray(d->serial_number) : QString();
        found.push_back({QString::fromLocal8Bit(d->path), d->vendor_id, d->product_id, serial});
    }
    hid_free_enumeration(list);
    return found;
}

bool HidApiDevice::open(const QString& path) {
    close();
    if (!initialise()) {
        return false;
    }
    device_ = hid_open_path(path.toLocal8Bit().constData());
    return device_ != nullptr;
}

void HidApiDevice::close() {
    if (device_ == nullptr) {
        return;
    }
    hid_close(device_);
    device_ = nullptr;
}

int HidApiDevice::write(const uint8_t* data, std::size_t size) {
    if (device_ == nullptr) {
        return -1;
    }
    return hid_write(device_, data, size);
}

int HidApiDevice::read(uint8_t* data, std::size_t size, int timeoutMs) {
    if (device_ == nullptr) {
        return -1;
    }
    return hid_read_timeout(device_, data, size, timeoutMs);
}

}  // namespace pelm
