#pragma once

#include <QSerialPort>
#include <QString>

namespace pelm {

// Why a serial device could not be opened, in the operator's language: no such device,
// permission denied (with the group that owns the device, which the user must belong to),
// in use by another program; Qt's own text for anything else.
[[nodiscard]] QString SerialOpenReason(QSerialPort::SerialPortError error, const QString& device,
                                       const QString& qtText);

}  // namespace pelm
