#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelm {

// One present HID interface: where to open it and whose it is.
struct HidDeviceInfo {
    QString path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    QString serialNumber;  // empty when the device reports none
};

// The HID devices of the machine, as far as the adapter module needs them: the
// list of present interfaces, one interface opened for writing and reading, and
// its reports. Byte 0 of a report is its report id, in both directions.
class HidDevice {
  public:
    virtual ~HidDevice() = default;

    [[nodiscard]] virtual std::vector<HidDeviceInfo> enumerate() = 0;

    // Opens the interface for writing and reading; false leaves nothing open.
    [[nodiscard]] virtual bool open(const QString& path) = 0;
    virtual void close() = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;

    // Writes one report; answers the bytes written, or -1.
    [[nodiscard]] virtual int write(const uint8_t* data, std::size_t size) = 0;

    // Waits at most timeoutMs for one input report and copies it to data;
    // answers its size, 0 when none came in time, -1 when the device failed.
    [[nodiscard]] virtual int read(uint8_t* data, std::size_t size, int timeoutMs) = 0;
};

// The HID devices in use: hidapi, or the simulated adapter's socket when the
// environment variable PELM_VU41_SOCKET names one (tests, the demo), unless a
// test installed another implementation.
[[nodiscard]] HidDevice& hidDevice();

// Installs an implementation (not owned); nullptr restores the default one.
void setHidDevice(HidDevice* replacement);

}  // namespace pelm
