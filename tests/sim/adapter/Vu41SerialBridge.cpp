#include "sim/adapter/Vu41SerialBridge.h"

#include "base/SignalWait.h"

namespace pelm::sim {
namespace {

// Silence on the line that ends an answer: far above the 3.5 characters of
// Modbus RTU, so that a loaded machine does not cut a frame in two.
constexpr int kEndOfAnswerGapMs = 60;

}  // namespace

Vu41SerialBridge::Vu41SerialBridge(QString portPath, qint32 baud) {
    port_.setPortName(portPath);
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
}

bool Vu41SerialBridge::open() {
    return port_.open(QIODevice::ReadWrite);
}

bool Vu41SerialBridge::waitForBytes(int ms) {
    if (port_.bytesAvailable() > 0) {
        return true;
    }
    SignalWait wait;
    wait.wakeOn(&port_, &QSerialPort::readyRead);
    wait.sleep(ms);
    return port_.bytesAvailable() > 0;
}

std::optional<QByteArray> Vu41SerialBridge::exchange(const QByteArray& block, int timeoutMs) {
    if (!port_.isOpen()) {
        return std::nullopt;
    }
    port_.readAll();
    port_.write(block);
    port_.flush();
    if (!waitForBytes(timeoutMs)) {
        return std::nullopt;
    }
    QByteArray answer = port_.readAll();
    while (waitForBytes(kEndOfAnswerGapMs)) {
        answer += port_.readAll();
    }
    return answer;
}

SimVu41::BlockHandler Vu41SerialBridge::handler() {
    return [this](const QByteArray& block, int timeoutMs) { return exchange(block, timeoutMs); };
}

}  // namespace pelm::sim
