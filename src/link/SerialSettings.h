#pragma once

#include <QSerialPort>
#include <QString>

#include <array>
#include <cstdint>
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

// The speeds the connection page offers, in its order. The link settings keep a speed as its
// place in this list counted from 1, and 0 for a speed off the list.
inline constexpr std::array<const char*, 8> kSerialSpeeds = {"1200",  "2400",  "4800",  "9600",
                                                             "19200", "38400", "57600", "115200"};

// The place in kSerialSpeeds (from 0) of a speed written as the settings write it: the whole
// text, so "96000", which only starts like a speed of the list, is none of it.
[[nodiscard]] std::optional<int> SerialSpeedIndex(const QString& speed);

// The link settings' place of the speed of settings written as the file writes them
// ("9600,n,8,1"): its place in kSerialSpeeds counted from 1, 0 for a speed off the list.
[[nodiscard]] int16_t SerialSpeedPlace(const QString& settings);

// The speed at a place in kSerialSpeeds (from 0); empty for a place off the list.
[[nodiscard]] QString SerialSpeedText(int index);

}  // namespace pelm
