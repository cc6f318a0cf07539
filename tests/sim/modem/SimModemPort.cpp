/*
 * A SerialPort whose bytes go through a real QSerialPort on the modem's pty, with carrier detect
 * read from the modem's side file instead of a line.
 */
#include "sim/modem/SimModemPort.h"

#include <QFile>

namespace pelm::sim {

SimModemPort::SimModemPort(QString carrierFile) : carrierFile_(std::move(carrierFile)) {
    // Forwards the port's readyRead as the SerialPort readyRead signal.
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::readyRead);
}

bool SimModemPort::open(const QString& device, const SerialSettings& settings, QString* error) {
    close();
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite)) {
        *error = port_.errorString();
        return false;
    }
    // Only the baud rate from settings is applied, and whether it took effect is ignored.
    static_cast<void>(port_.setBaudRate(settings.baudRate));
    return true;
}

void SimModemPort::close() {
    if (port_.isOpen()) {
        port_.close();
    }
}

void SimModemPort::discardInput() {
    if (port_.isOpen()) {
        static_cast<void>(port_.readAll());
        port_.clear(QSerialPort::Input);
    }
}

bool SimModemPort::write(const QByteArray& bytes) {
    if (port_.write(bytes) != bytes.size()) {
        return false;
    }
    port_.flush();
    return true;
}

bool SimModemPort::carrierDetect() const {
    if (!port_.isOpen()) {
        return false;
    }
    QFile file(carrierFile_);
    // Carrier is on only when the file's first byte is "1"; a missing file or a closed port reads
    // as no carrier.
    return file.open(QIODevice::ReadOnly) && file.read(1) == "1";
}

}  // namespace pelm::sim
