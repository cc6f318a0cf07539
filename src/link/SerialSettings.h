#pragma once

#include <QSerialPort>
#include <QString>

#include <optional>

namespace pelm {

// A serial line setting as the settings file writes it: "9600,n,8,1".
struct SerialSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Reads "speed,parity,data bits,stop bits" (parity n, e, o, m or s; 5 to 8 data
// bits; 1 or 2 stop bits). Nothing for a text that a Linux serial port cannot take.
[[nodiscard]] std::optional<SerialSettings> ParseSerialSettings(const QString& text);

}  // namespace pelm
