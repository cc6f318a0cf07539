#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// What ApriCom last gave the serial port, whether or not it opened: the port
// number, and the settings text that the port took. The settings file, the
// "Settings" panel and the options window show them; link switching reopens
// the port with them.
struct SerialPortControlRecord {
    int16_t CommPort = 1;
    QString Settings = QStringLiteral("9600,n,8,1");
};

inline SerialPortControlRecord Comm1;

// The Linux device of a serial port number: the device that the settings bind
// to LinkSettings.ComPort, otherwise /dev/ttyS<port - 1>.
[[nodiscard]] QString SerialDevicePath(int16_t port);

// Opens the link's serial port on a port number with a settings text such as
// "9600,n,8,1", closing it first when it is open. A port that cannot be opened
// (missing, in use, settings refused) is reported once to the operator, sets
// LinkSettings.ComOpenError and posts the "Options" command.
void ApriCom(int16_t port, const QString& settings);

// The serial port is open and its carrier-detect line is active (a modem holds the call).
[[nodiscard]] bool CDHolding();

}  // namespace pelm
