#include "link/SerialPortOpen.h"

#include <QCoreApplication>

#include "base/Prompts.h"
#include "link/SerialPort.h"
#include "link/SerialSettings.h"
#include "state/LinkSettings.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kComOpenErrorText = 217;

bool openPort(int16_t port, const QString& settingsText) {
    SerialPort& serial = serialPort();
    serial.close();
    Comm1.CommPort = port;
    const std::optional<SerialSettings> settings = ParseSerialSettings(settingsText);
    if (!settings) {
        return false;
    }
    Comm1.Settings = settingsText;
    QString error;
    return serial.open(SerialDevicePath(port), *settings, &error);
}

}  // namespace

QString SerialDevicePath(int16_t port) {
    if (port == LinkSettings.ComPort && !LinkSettings.ComDevice.isEmpty()) {
        return LinkSettings.ComDevice;
    }
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

void ApriCom(int16_t port, const QString& settings) {
    LinkSettings.ComOpenError = false;
    if (openPort(port, settings)) {
        return;
    }
    LinkSettings.ComOpenError = true;
    prompts().message(GetText(kComOpenErrorText) + QString::number(port),
                      QCoreApplication::applicationName(), PromptIcon::Critical);
    PendingRequests.ToolbarCommand = QStringLiteral("Options");
}

bool CDHolding() {
    return serialPort().isOpen() && serialPort().carrierDetect();
}

}  // namespace pelm
