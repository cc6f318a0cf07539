#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <optional>

#include "sim/adapter/SimVu41.h"

namespace pelm::sim {

// The simulated adapter's infrared side as a serial line: each block goes out
// on the port (a pty whose other end a real Modbus slave serves) and the
// bytes that come back until the line falls silent are the answer.
class Vu41SerialBridge {
  public:
    explicit Vu41SerialBridge(QString portPath, qint32 baud = 9600);

    [[nodiscard]] bool open();

    [[nodiscard]] std::optional<QByteArray> exchange(const QByteArray& block, int timeoutMs);

    // A handler for SimVu41 that forwards through this bridge.
    [[nodiscard]] SimVu41::BlockHandler handler();

  private:
    // Waits for more bytes, at most ms; false when none came.
    bool waitForBytes(int ms);

    QSerialPort port_;
};

}  // namespace pelm::sim
