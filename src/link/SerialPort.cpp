#include "link/SerialPort.h"

#include <QSerialPort>

#include <poll.h>

#include "link/DirectWrite.h"

#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/SerialOpenReason.h"

namespace pelm {
namespace {

constexpr qint64 kReadBufferBytes = 4096;

class QtSerialPort final : public SerialPort {
  public:
    QtSerialPort() {
        connect(&port_, &QSerialPort::readyRead, this, &SerialPort::readyRead);
        // A line that streams without end must not fill the memory: what waits unread beyond
        // this stays in the driver.
        port_.setReadBufferSize(kReadBufferBytes);
    }

    bool open(const QString& device, const SerialSettings& settings, QString* error) override {
        close();
        port_.setPortName(device);
        if (!port_.open(QIODevice::ReadWrite)) {
            *error = SerialOpenReason(port_.error(), device, port_.errorString());
            return false;
        }
        const bool applied =
            port_.setBaudRate(settings.baudRate) && port_.setParity(settings.parity) &&
            port_.setDataBits(settings.dataBits) && port_.setStopBits(settings.stopBits) &&
            port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!applied) {
            *error = port_.errorString();
            port_.close();
            return false;
        }
        return true;
    }

    void close() override {
        if (port_.isOpen()) {
            port_.close();
        }
    }

    bool isOpen() const override { return port_.isOpen(); }

    QByteArray readAll() override { return port_.readAll(); }

    bool mayHaveInput() override {
        const int descriptor = port_.isOpen() ? static_cast<int>(port_.handle()) : -1;
        if (port_.bytesAvailable() > 0 || descriptor < 0) {
            return true;
        }
        pollfd look{descriptor, POLLIN, 0};
        return ::poll(&look, 1, 0) != 0;
    }

    void discardInput() override {
        if (!port_.isOpen()) {
            return;
        }
        // The rest of a reply too long, or a late one, may be a secret's: wiped as it goes.
        QByteArray rest = port_.readAll();
        WipeBytes(rest);
        port_.clear(QSerialPort::Input);
    }

    bool write(const QByteArray& bytes) override {
        const int descriptor = port_.isOpen() ? static_cast<int>(port_.handle()) : -1;
        return WriteRequest(port_, descriptor, DescriptorKind::Device, bytes);
    }

    bool carrierDetect() const override {
        return (port_.pinoutSignals() & QSerialPort::DataCarrierDetectSignal) != 0;
    }

  private:
    mutable QSerialPort port_;  // reading the modem lines is not const in Qt
};

SerialPort* installed = nullptr;

}  // namespace

SerialPort& serialPort() {
    if (installed != nullptr) {
        return *installed;
    }
    // Made on first use, once the application object exists; it lives as long as the program.
    static auto* real = new QtSerialPort;
    return *real;
}

void setSerialPort(SerialPort* replacement) {
    installed = replacement;
    // Another port carries nothing of the late replies the one before waited out.
    ForgetLinkState(LinkKind::Serial);
}

}  // namespace pelm
