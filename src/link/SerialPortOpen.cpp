#include "link/SerialPortOpen.h"

#include <QCoreApplication>

#include "base/PostedCommands.h"
#include "base/Prompts.h"
#include "link/LinkReply.h"
#include "link/SerialPort.h"
#include "link/SerialSettings.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kComOpenErrorText = 217;
constexpr int kSettingsRefusedText = 8704;

// Opens the port; false with the reason when it cannot be had.
bool openPort(int16_t port, const QString& settingsText, QString* reason) {
    SerialPort& serial = serialPort();
    serial.close();
    // What answered on the port before is not known to be there now.
    ModemState.ModemHeard = false;
    Comm1.CommPort = port;
    const std::optional<SerialSettings> settings = ParseSerialSettings(settingsText);
    if (!settings) {
        *reason =
            GetText(kSettingsRefusedText) + QStringLiteral(" \"") + settingsText + QLatin1Char('"');
        return false;
    }
    Comm1.Settings = settingsText;
    return serial.open(SerialDevicePath(port), *settings, reason);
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
    // A port opened anew carries nothing of the late replies the old one waited out.
    ForgetLinkState(LinkKind::Serial);
    QString reason;
    if (openPort(port, settings, &reason)) {
        return;
    }
    LinkSettings.ComOpenError = true;
    QString text = GetText(kComOpenErrorText) + QString::number(port) + QStringLiteral(" (") +
                   SerialDevicePath(port) + QLatin1Char(')');
    if (!reason.isEmpty()) {
        text += QStringLiteral(": ") + reason;
    }
    prompts().message(text, QCoreApplication::applicationName(), PromptIcon::Critical);
    PostProgramCommandWord(QStringLiteral("Options"));
}

bool CDHolding() {
    return serialPort().isOpen() && serialPort().carrierDetect();
}

}  // namespace pelm
