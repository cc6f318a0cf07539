#pragma once

#include <QString>

#include <memory>

#include "link/HidDevice.h"

class QLocalSocket;

namespace pelm {

// The simulated VU41 adapter of the test tools, reached over a local socket
// that carries its reports as fixed-size blocks. It stands in for the USB
// device when there is no adapter to plug in (the demo, end-to-end tests).
class HidSocketDevice final : public HidDevice {
  public:
    explicit HidSocketDevice(QString socketPath);
    ~HidSocketDevice() override;
    HidSocketDevice(const HidSocketDevice&) = delete;
    HidSocketDevice& operator=(const HidSocketDevice&) = delete;

    std::vector<HidDeviceInfo> enumerate() override;
    bool open(const QString& path) override;
    void close() override;
    bool isOpen() const override;
    int write(const uint8_t* data, std::size_t size) override;
    int read(uint8_t* data, std::size_t size, int timeoutMs) override;

  private:
    QString socketPath_;
    std::unique_ptr<QLocalSocket> socket_;
};

}  // namespace pelm
