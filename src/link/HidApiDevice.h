#pragma once

#include "link/HidDevice.h"

struct hid_device_;

namespace pelm {

// The machine's HID devices through hidapi (hidraw back end). The adapter's
// reports carry numbered report ids, which hidraw passes in byte 0 both ways.
class HidApiDevice final : public HidDevice {
  public:
    HidApiDevice() = default;
    ~HidApiDevice() override;
    HidApiDevice(const HidApiDevice&) = delete;
    HidApiDevice& operator=(const HidApiDevice&) = delete;

    std::vector<HidDeviceInfo> enumerate() override;
    bool open(const QString& path) override;
    void close() override;
    bool isOpen() const override { return device_ != nullptr; }
    int write(const uint8_t* data, std::size_t size) override;
    int read(uint8_t* data, std::size_t size, int timeoutMs) override;

  private:
    [[nodiscard]] bool initialise();

    hid_device_* device_ = nullptr;
    bool initialised_ = false;
};

}  // namespace pelm
