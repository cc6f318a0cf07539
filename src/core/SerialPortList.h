#pragma once

#include <QList>
#include <QString>

#include <cstdint>

class QComboBox;

namespace pelm {

// The serial ports the windows offer. A port keeps its number in the settings; the number is
// bound to a Linux device. Numbers 1 to 16 stand for /dev/ttyS0 to /dev/ttyS15 unless a device
// is bound to them; the machine's other serial devices (USB adapters and the like) follow with
// the next free numbers, the device already bound to a number keeping it, listed even while it
// is unplugged.
struct SerialPortChoice {
    int16_t Port = 0;
    QString Device;       // empty: /dev/ttyS<Port - 1>
    QString Description;  // what the system says of the device, when it says anything
};

inline constexpr int16_t kListedComPorts = 16;
inline constexpr int16_t kHighestComPort = 98;  // 99 names the TCP link in the settings file

[[nodiscard]] QList<SerialPortChoice> SerialPortChoices(int16_t boundPort,
                                                        const QString& boundDevice);

// Fills the list with the choices, shown as prefix + number with the device and its description
// ("COM 17 (/dev/ttyUSB0, FT232R USB UART)", "COM 1 (/dev/ttyS0)"); each entry's tool tip is the
// device path.
void FillSerialPortList(QComboBox* list, const QString& prefix, int16_t boundPort,
                        const QString& boundDevice);

// The choice of an entry of a filled list; port 0 for no entry.
[[nodiscard]] SerialPortChoice SerialPortOfEntry(const QComboBox* list, int index);

// The entry of a port number in a filled list; -1 when it has none.
[[nodiscard]] int SerialPortEntry(const QComboBox* list, int16_t port);

}  // namespace pelm
