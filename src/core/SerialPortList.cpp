#include "core/SerialPortList.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <set>

namespace pelm {
namespace {

constexpr int kPortRole = Qt::UserRole;
constexpr int kDeviceRole = Qt::UserRole + 1;

bool isBuiltInDevice(const QString& device) {
    return device.startsWith(QLatin1String("/dev/ttyS"));
}

}  // namespace

QList<SerialPortChoice> SerialPortChoices(int16_t boundPort, const QString& boundDevice) {
    const bool bound = !boundDevice.isEmpty() && boundPort >= 1 && boundPort <= kHighestComPort;
    QList<SerialPortChoice> choices;
    std::set<int16_t> used;
    for (int16_t k = 1; k <= kListedComPorts; ++k) {
        choices.append({k, bound && k == boundPort ? boundDevice : QString()});
        used.insert(k);
    }
    if (bound && boundPort > kListedComPorts) {
        choices.append({boundPort, boundDevice});
        used.insert(boundPort);
    }
    int16_t next = kListedComPorts + 1;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        if (isBuiltInDevice(device) || (bound && device == boundDevice)) {
            continue;
        }
        while (used.count(next) != 0) {
            ++next;
        }
        if (next > kHighestComPort) {
            break;
        }
        choices.append({next, device});
        used.insert(next);
    }
    std::sort(choices.begin(), choices.end(),
              [](const SerialPortChoice& a, const SerialPortChoice& b) { return a.Port < b.Port; });
    return choices;
}

void FillSerialPortList(QComboBox* list, const QString& prefix, int16_t boundPort,
                        const QString& boundDevice) {
    list->clear();
    for (const SerialPortChoice& choice : SerialPortChoices(boundPort, boundDevice)) {
        QString text = prefix + QString::number(choice.Port);
        const QString path = choice.Device.isEmpty()
                                 ? QStringLiteral("/dev/ttyS%1").arg(choice.Port - 1)
                                 : choice.Device;
        if (!choice.Device.isEmpty()) {
            text += QStringLiteral(" (") + QFileInfo(choice.Device).fileName() + QLatin1Char(')');
        }
        list->addItem(text);
        const int row = list->count() - 1;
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
            list->itemData(index, kDeviceRole).toString()};
}

int SerialPortEntry(const QComboBox* list, int16_t port) {
    return list->findData(port, kPortRole);
}

}  // namespace pelm
