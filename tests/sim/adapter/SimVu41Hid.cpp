/*
 * Stands in for the HID layer. Construction registers this object through setHidDevice, and
 * destruction clears it again. open succeeds only for a path listed in interfaces, and for the
 * adapter path only while adapterOpens is true. Writes of exactly one report reach the SimVu41,
 * and reads take its queued input reports.
 */
#include "sim/adapter/SimVu41Hid.h"

#include <algorithm>

#include "base/Clock.h"

namespace pelm::sim {

SimVu41Hid::SimVu41Hid(SimVu41& adapter) : adapter_(adapter) {
    setHidDevice(this);
}

SimVu41Hid::~SimVu41Hid() {
    setHidDevice(nullptr);
}

bool SimVu41Hid::open(const QString& path) {
    open_ = false;
    opened.push_back(path);
    const bool listed = std::any_of(interfaces.begin(), interfaces.end(),
                                    [&](const HidDeviceInfo& d) { return d.path == path; });
    // Every open attempt is recorded first, including ones that fail.
    open_ = listed && (path != kAdapterPath || adapterOpens);
    return open_;
}

int SimVu41Hid::write(const uint8_t* data, std::size_t size) {
    if (!open_) {
        return -1;
    }
    UsbReport report{};
    std::copy_n(data, std::min(size, report.size()), report.begin());
    written.push_back(report);
    // Every write is logged, padded or cut to one report, but only writes of exactly 64 bytes go
    // to the adapter.
    if (size == report.size()) {
        adapter_.receive(data, size);
    }
    return static_cast<int>(size);
}

int SimVu41Hid::read(uint8_t* data, std::size_t size, int timeoutMs) {
    if (!open_) {
        return -1;
    }
    ++reads;
    auto report = adapter_.takeInput();
    if (!report) {
        // With nothing queued, the read waits once for the full time-out on the clock and then
        // checks again; a result of 0 means nothing came.
        clock().sleepMs(timeoutMs);
        report = adapter_.takeInput();
    }
    if (!report) {
        return 0;
    }
    const std::size_t n = std::min(size, report->size());
    std::copy_n(report->begin(), n, data);
    return static_cast<int>(n);
}

}  // namespace pelm::sim
