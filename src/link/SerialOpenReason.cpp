/*
 * Turns the error from a failed QSerialPort open into text for the operator: the program's own
 * texts for three known errors, and Qt's text for the rest.
 */
#include "link/SerialOpenReason.h"

#include <QFileInfo>

#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kNoSuchDeviceText = 8701;
constexpr int kPermissionDeniedText = 8702;
constexpr int kInUseText = 8703;
constexpr int kJoinGroupText = 8705;

}  // namespace

QString SerialOpenReason(QSerialPort::SerialPortError error, const QString& device,
                         const QString& qtText) {
    switch (error) {
        case QSerialPort::DeviceNotFoundError:
            return GetText(kNoSuchDeviceText);
        case QSerialPort::PermissionError: {
            QString reason = GetText(kPermissionDeniedText);
            // The group that owns the device file. It is empty when the file or its group cannot
            // be read, and then no hint to join a group is added.
            const QString group = QFileInfo(device).group();
            if (!group.isEmpty()) {
                reason += QStringLiteral(". ") + GetText(kJoinGroupText).arg(group);
            }
            return reason;
        }
        case QSerialPort::OpenError:
            return GetText(kInUseText);
        default:
            return qtText;
    }
}

}  // namespace pelm
