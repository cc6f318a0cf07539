#include "core/LinkSwitch.h"

#include <QStringList>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/NumberText.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "core/PhoneBookModel.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/SerialSettings.h"
#include "link/TcpLink.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "modem/ModemEngine.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

enum LinkType : uint8_t { SerialLink = 1, AdapterLink = 2, TcpLink = 3 };

constexpr int16_t kUsbPort = 0;
constexpr int16_t kTcpPort = 99;
constexpr int kModemCaptionText = 212;
constexpr int kAdapterAbsentText = 2414;
constexpr int kAdapterLookedForText = 9160;
constexpr uint16_t kOfferedTcpPort = 2000;

const char* const kParities[] = {"n", "o", "e"};

template <typename F, typename... Args>
auto call(const std::function<F>& hook, Args&&... args) {
    using Result = typename std::function<F>::result_type;
    if (!hook) {
        return Result();
    }
    return hook(std::forward<Args>(args)...);
}

void setModemBoxFromSettings() {
    call(ConnectionPageWindow.setModemTicked, LinkSettings.ModemMode);
}

void closeSerialLink() {
    LinkSettings.SavedPort = 0;
    setModemBoxFromSettings();
    LoadPhoneBook(nullptr);
    AggiornaCaptionModem();
    call(ConnectionPageWindow.setMdmInit, LinkSettings.MdmInit);
    if (serialPort().isOpen()) {
        serialPort().close();
    }
}

void closeAdapterLink() {
    CloseUSB();
    UsbDeviceFound = false;
    call(ConnectionPageWindow.setUsbTimer, false);
    call(ConnectionPageWindow.clearUsbState);
}

void closeTcpLink() {
    setModemBoxFromSettings();
    AggiornaCaptionModem();
    call(ConnectionPageWindow.setTcpTimer, false);
    Close_TCP();
}

void closeActiveLink() {
    switch (LinkSettings.LinkType) {
        case SerialLink:
            closeSerialLink();
            break;
        case AdapterLink:
            closeAdapterLink();
            break;
        case TcpLink:
            closeTcpLink();
            break;
        default:
            break;
    }
}

void openSerialLink() {
    LinkSettings.LinkType = SerialLink;
    LinkSettings.SavedPort = Comm1.CommPort;
    // Coming back to the serial link (from the adapter, the firmware loader or the
    // options window) reopens the port it had; a port that failed to open last time
    // waits for the operator's choice instead of failing again here.
    if (!serialPort().isOpen() && !LinkSettings.ComOpenError) {
        ApriCom(Comm1.CommPort, Comm1.Settings);
    }
}

void openAdapterLink() {
    call(ConnectionPageWindow.setUsbTimer, false);
    LinkSettings.LinkType = AdapterLink;
    // Finding the adapter and its first reset take a few seconds: the page says so rather than
    // keeping what it showed of the link before.
    call(ConnectionPageWindow.showUsbState, GetText(kAdapterLookedForText), kUsbLookingColour);
    if (!FindTheHid()) {
        call(ConnectionPageWindow.showUsbState, GetText(kAdapterAbsentText), kUsbAbsentColour);
        call(ConnectionPageWindow.setUsbTimer, false);
        return;
    }
    if (!AdapterResetDone) {
        Pausa(0.1);
        Reset_USB();
        Pausa(2);
        AdapterResetDone = true;
    }
    if (call(ConnectionPageWindow.visible)) {
        call(ConnectionPageWindow.setUsbTimer, true);
    }
}

QString dottedAddress() {
    QStringList parts;
    for (const uint8_t b : LinkSettings.IpAddress) {
        parts.append(QString::number(b));
    }
    return parts.join(QLatin1Char('.'));
}

void openTcpLink() {
    LinkSettings.LinkType = TcpLink;
    call(ConnectionPageWindow.setTcpTimer, true);
    Set_TCP(dottedAddress(), LinkSettings.TcpPort);
    const int16_t started = Connect_TCP();
    eventPump().processEvents();
    if (started < 1) {
        Close_TCP();
    }
}

// The number in a box as a whole number within [0, high]; a value outside is
// taken at the nearest limit, with a beep.
template <typename Int>
Int boxValue(const QString& text, Int high) {
    const qint64 value = RoundHalfEven(Val(text));
    if (value < 0 || value > high) {
        prompts().beep();
        return value < 0 ? Int{0} : high;
    }
    return static_cast<Int>(value);
}

// The port settings with what the operator chose on the page: a speed or a parity the page
// cannot show (one off its lists, written by hand) is kept as it stands, each on its own; nothing
// chosen changes nothing.
QString chosenSerialSettings(const ConnectionPage& page) {
    const QString& current = LinkSettings.ComSettings;
    const bool parityChosen = page.parityIndex >= 0 && page.parityIndex < 3;
    const QString chosenSpeed = SerialSpeedText(page.speedIndex);
    if (!parityChosen && chosenSpeed.isEmpty()) {
        return current;
    }
    const QString speed =
        chosenSpeed.isEmpty() ? current.section(QLatin1Char(','), 0, 0) : chosenSpeed;
    const QString parity = parityChosen ? QLatin1String(kParities[page.parityIndex])
                                        : current.section(QLatin1Char(','), 1, 1);
    const QString chosen = speed + QLatin1Char(',') + parity + QStringLiteral(",8,1");
    // Settings that did not read give no field to keep: they stay until both are chosen.
    return ParseSerialSettings(chosen) ? chosen : current;
}

void applySerialChoice(const ConnectionPage& page) {
    LinkSettings.SavedPort = LinkSettings.ComPort;
    LinkSettings.ComSettings = chosenSerialSettings(page);
    // The speed the port runs at.
    LinkSettings.BaudIndex = SerialSpeedPlace(LinkSettings.ComSettings);
    ApriCom(LinkSettings.ComPort, LinkSettings.ComSettings);
    LinkSettings.ModemMode = page.modem;
    LinkSettings.MdmInit = page.mdmInit;
}

void applyTcpChoice(const ConnectionPage& page) {
    LinkSettings.SavedPort = kTcpPort;
    for (std::size_t k = 0; k < LinkSettings.IpAddress.size(); ++k) {
        LinkSettings.IpAddress[k] = boxValue<uint8_t>(page.ip[k], 255);
    }
    LinkSettings.TcpPort = boxValue<uint16_t>(page.tcpPort, 65535);
    LinkSettings.ServerMode = page.server;
}

// A link that needs a line of the settings file that did not read stays shut: the port or
// address in place is none the file named. The link is the current one all the same, so
// that the file keeps it, and the operator (told when the file was read) sets it in Options.
void keepLinkShut(uint8_t linkType) {
    WriteLog(QStringLiteral("[CambiaConnessione] link %1 not opened: the settings file does not "
                            "name it whole")
                 .arg(linkType));
    LinkSettings.LinkType = linkType;
    if (linkType == SerialLink) {
        LinkSettings.SavedPort = LinkSettings.ComPort;
    }
}

}  // namespace

void CambiaConnessione(uint8_t linkType) {
    if (linkType != SerialLink && linkType != AdapterLink && linkType != TcpLink) {
        MostraImpostazioniCom();
        return;
    }
    closeActiveLink();
    if (!LinkNamedByFile(linkType)) {
        keepLinkShut(linkType);
        MostraImpostazioniCom();
        return;
    }
    switch (linkType) {
        case SerialLink:
            openSerialLink();
            break;
        case AdapterLink:
            openAdapterLink();
            break;
        default:
            openTcpLink();
            break;
    }
    MostraImpostazioniCom();
}

void ApplicaOpzioniConnessione(const ConnectionPage& page) {
    // The operator sets the link chosen: the lines of it that did not read are replaced now.
    // With no link chosen (a "[COM]" line that did not read) none is set, and the lines are
    // kept as they stood. A chosen link the unread lines kept shut opens now.
    const uint8_t type = LinkSettings.LinkType;
    const bool chosen = type == SerialLink || type == AdapterLink || type == TcpLink;
    const bool wasShut = chosen && !LinkNamedByFile(type);
    if (chosen) {
        ForgetUnreadLinkLines(type);
        ForgetUnreadFlagLines();
    }
    LinkSettings.ComPort = static_cast<int16_t>(page.portIndex + 1);
    LinkSettings.ModemMode = false;
    LinkSettings.ServerMode = false;
    switch (LinkSettings.LinkType) {
        case AdapterLink:
            LinkSettings.SavedPort = kUsbPort;
            if (wasShut) {
                openAdapterLink();
            }
            break;
        case TcpLink:
            applyTcpChoice(page);
            if (wasShut) {
                openTcpLink();
            }
            break;
        case SerialLink:
            applySerialChoice(page);
            break;
        default:
            break;
    }
    MostraImpostazioniCom();
}

ConnectionPage ConnectionPageFromSettings() {
    ConnectionPage page;
    page.portIndex = static_cast<int16_t>(Comm1.CommPort - 1);
    page.speedIndex = static_cast<int16_t>(LinkSettings.BaudIndex - 1);
    const QString parity = Comm1.Settings.right(5).left(1);
    for (int16_t i = 0; i < 3; ++i) {
        if (parity == QLatin1String(kParities[i])) {
            page.parityIndex = i;
        }
    }
    page.linkTab = static_cast<int16_t>(LinkSettings.LinkType - 1);
    const bool addressSet = LinkSettings.IpAddress[0] != 0;
    for (std::size_t k = 0; k < page.ip.size(); ++k) {
        page.ip[k] = addressSet ? QString::number(LinkSettings.IpAddress[k]) : QStringLiteral("0");
    }
    page.tcpPort = QString::number(addressSet ? LinkSettings.TcpPort : kOfferedTcpPort);
    page.server = LinkSettings.ServerMode;
    page.modem = LinkSettings.ModemMode;
    page.mdmInit = LinkSettings.MdmInit;
    return page;
}

void CaricaOpzioniConnessione() {
    call(ConnectionPageWindow.show, ConnectionPageFromSettings());
    CambiaConnessione(LinkSettings.LinkType);
}

QString SettingsPanelText() {
    switch (LinkSettings.LinkType) {
        case SerialLink:
            return QStringLiteral("COM") + QString::number(Comm1.CommPort) + QStringLiteral(":  ") +
                   Comm1.Settings;
        case AdapterLink:
            return QStringLiteral("VU41 [USB]");
        case TcpLink:
            return (LinkSettings.ServerMode ? QStringLiteral("Server [")
                                            : QStringLiteral("VU42 [")) +
                   TcpRemoteHost() + QLatin1Char(']');
        default:
            return {};
    }
}

void MostraImpostazioniCom() {
    // A link switched away from the modem no longer shows a modem state.
    ShowModemStatus();
    if (LinkSettings.ModemMode) {
        return;
    }
    const QString text = SettingsPanelText();
    if (text.isEmpty()) {
        return;
    }
    if (Label* panel = MainWindow().statusPanel(QStringLiteral("Settings"))) {
        panel->setText(text);
    }
}

void AggiornaCaptionModem() {
    const bool ticked = ConnectionPageWindow.modemTicked ? ConnectionPageWindow.modemTicked()
                                                         : LinkSettings.ModemMode;
    call(ConnectionPageWindow.setModemCaption,
         GetText(kModemCaptionText) + (ticked ? QStringLiteral(" (ASCII)") : QString()));
    ModemState.MultiStation = ticked && ModemState.BookCount > 1;
}

}  // namespace pelm
