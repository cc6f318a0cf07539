/*
 * Builds the list of serial port numbers the windows offer and puts it into a combo box. Numbers 1
 * to 16 are always listed, and a bound device keeps its number. Every other detected device that
 * is not a /dev/ttyS one takes the next free number, up to 98. The list is sorted by number. The
 * port and device are stored as item data, so an entry can be read back or found by number without
 * parsing its text.
 */
#include "core/SerialPortList.h"

#include <QComboBox>
#include <QHash>
#include <QSerialPortInfo>

#include <algorithm>
#include <set>

namespace pelm {
namespace {

constexpr int kPortRole = Qt::UserRole;
constexpr int kDeviceRole = Qt::UserRole + 1;

// Built-in devices are already covered by numbers 1 to 16, so the scan never gives them a number
// of their own.
bool isBuiltInDevice(const QString& device) {
    return device.startsWith(QLatin1String("/dev/ttyS"));
}

// For example, Port 3 with no device gives /dev/ttyS2.
QString devicePath(const SerialPortChoice& choice) {
    return choice.Device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(choice.Port - 1)
                                   : choice.Device;
}

}  // namespace

QList<SerialPortChoice> SerialPortChoices(int16_t boundPort, const QString& boundDevice) {
    // A binding counts only with a device and a number from 1 to 98; otherwise every number keeps
    // its default device.
    const bool bound = !boundDevice.isEmpty() && boundPort >= 1 && boundPort <= kHighestComPort;
    QList<SerialPortChoice> choices;
    std::set<int16_t> used;
    for (int16_t k = 1; k <= kListedComPorts; ++k) {
        choices.append({k, bound && k == boundPort ? boundDevice : QString(), {}});
        used.insert(k);
    }
    // It is added before the scan, so a bound number above 16 stays listed even while its device
    // is unplugged.
    if (bound && boundPort > kListedComPorts) {
        choices.append({boundPort, boundDevice, {}});
        used.insert(boundPort);
    }
    int16_t next = kListedComPorts + 1;
    const QList<QSerialPortInfo> available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : available) {
        const QString device = info.systemLocation();
        // The bound device is skipped so it never gets a second number.
        if (isBuiltInDevice(device) || (bound && device == boundDevice)) {
            continue;
        }
        // With port 17 bound, the first USB device gets 18.
        while (used.count(next) != 0) {
            ++next;
        }
        // Devices found after number 98 is used are left out.
        if (next > kHighestComPort) {
            break;
        }
        choices.append({next, device, {}});
        used.insert(next);
    }
    QHash<QString, QString> descriptions;
    for (const QSerialPortInfo& info : available) {
        descriptions.insert(info.systemLocation(), info.description().trimmed());
    }
    for (SerialPortChoice& choice : choices) {
        // Looked up by path, so an unplugged or absent device gets an empty description.
        choice.Description = descriptions.value(devicePath(choice));
    }
    // Needed because scanned devices can get numbers below a bound one added earlier, such as 17
    // and 18 after a bound 40.
    std::sort(choices.begin(), choices.end(),
              [](const SerialPortChoice& a, const SerialPortChoice& b) { return a.Port < b.Port; });
    return choices;
}

void FillSerialPortList(QComboBox* list, const QString& prefix, int16_t boundPort,
                        const QString& boundDevice) {
    list->clear();
    for (const SerialPortChoice& choice : SerialPortChoices(boundPort, boundDevice)) {
        const QString path = devicePath(choice);
        QString text = prefix + QString::number(choice.Port) + QStringLiteral(" (") + path;
        if (!choice.Description.isEmpty()) {
            text += QStringLiteral(", ") + choice.Description;
        }
        list->addItem(text + QLatin1Char(')'));
        const int row = list->count() - 1;
        // SerialPortOfEntry and SerialPortEntry read these roles, not the shown text.
        list->setItemData(row, choice.Port, kPortRole);
        list->setItemData(row, choice.Device, kDeviceRole);
        list->setItemData(row, path, Qt::ToolTipRole);
    }
}

SerialPortChoice SerialPortOfEntry(const QComboBox* list, int index) {
    if (index < 0 || index >= list->count()) {
        return {};
    }
    return {static_cast<int16_t>(list->itemData(index, kPortRole).toInt()),
            list->itemData(index, kDeviceRole).toString(), {}};
}

int SerialPortEntry(const QComboBox* list, int16_t port) {
    return list->findData(port, kPortRole);
}

}  // namespace pelm
