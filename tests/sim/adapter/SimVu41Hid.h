#pragma once

#include <QString>

#include <vector>

#include "link/HidDevice.h"
#include "link/UsbDevice.h"
#include "sim/adapter/SimVu41.h"

namespace pelm::sim {

// The machine's HID devices with a simulated VU41 plugged in, in process.
// Installs itself as the HID devices in use on construction and restores the
// default ones when it goes out of scope. An empty read sleeps on the clock
// seam, so that a silent adapter costs no real time under the fake clock.
class SimVu41Hid final : public HidDevice {
  public:
    static constexpr const char* kAdapterPath = "sim:vu41";

    explicit SimVu41Hid(SimVu41& adapter);
    ~SimVu41Hid() override;
    SimVu41Hid(const SimVu41Hid&) = delete;
    SimVu41Hid& operator=(const SimVu41Hid&) = delete;

    std::vector<HidDeviceInfo> enumerate() override { return interfaces; }
    bool open(const QString& path) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int write(const uint8_t* data, std::size_t size) override;
    int read(uint8_t* data, std::size_t size, int timeoutMs) override;

    // The present interfaces; the adapter alone unless a test changes it.
    std::vector<HidDeviceInfo> interfaces{{kAdapterPath, kAdapterVendorId, kAdapterProductId, {}}};
    // False: the adapter is listed but cannot be opened (no permission).
    bool adapterOpens = true;

    std::vector<QString> opened;     // paths opened, in order
    std::vector<UsbReport> written;  // every report written, whole
    int reads = 0;                   // read calls (slices of a wait)

  private:
    SimVu41& adapter_;
    bool open_ = false;
};

}  // namespace pelm::sim
