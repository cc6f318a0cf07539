// Switching between the serial port, the VU41 adapter and the TCP link, with
// the "Settings" panel of the main window, and the options window's
// connection page as values.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTest>

#include "core/LinkSwitch.h"
#include "link/SerialPortOpen.h"
#include "link/SerialSettings.h"
#include "link/TcpLink.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "support/FakeClock.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kConnectWaitMs = 20000;  // only a broken test waits this long

class LinkSwitch : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        resetState();
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        LinkSettings.IpAddress = {127, 0, 0, 1};
        LinkSettings.TcpPort = server.serverPort();
        ConnectionPageWindow.visible = [this] { return optionsVisible; };
        ConnectionPageWindow.setUsbTimer = [this](bool on) {
            calls.append(on ? "usbTimer on" : "usbTimer off");
        };
        ConnectionPageWindow.setTcpTimer = [this](bool on) {
            calls.append(on ? "tcpTimer on" : "tcpTimer off");
        };
        ConnectionPageWindow.clearUsbState = [this] { calls.append("usb cleared"); };
        ConnectionPageWindow.showUsbState = [this](const QString& caption, const QColor& colour) {
            calls.append(QStringLiteral("usb %1 %2").arg(caption, colour.name()));
        };
        ConnectionPageWindow.setModemTicked = [this](bool ticked) { modemBox = ticked; };
        ConnectionPageWindow.modemTicked = [this] { return modemBox; };
        ConnectionPageWindow.setModemCaption = [this](const QString& c) { modemCaption = c; };
        ConnectionPageWindow.show = [this](const ConnectionPage& p) { shownPage = p; };
    }
    void TearDown() override {
        static_cast<void>(Close_TCP());
        CloseUSB();
        resetState();
        UnloadMainWindow();
        CloseTextDatabase();
    }

    static void resetState() {
        LinkSettings = LinkSettingsRecord{};
        Comm1 = SerialPortControlRecord{};
        ModemState = ModemStateRecord{};
        ConnectionPageWindow = ConnectionPageHooks{};
        AdapterResetDone = false;
        UsbDeviceFound = false;
    }

    // The serial link as start-up leaves it: the port open on COM3.
    void startOnSerial() {
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = 3;
        ApriCom(3, QStringLiteral("19200,e,8,1"));
        ASSERT_TRUE(port.isOpen());
    }

    static QString panel() { return MainWindow().statusPanel(QStringLiteral("Settings"))->text(); }

    test::FakeClock fakeClock;
    test::RecordingPrompts prompts;
    test::ReplyScript script;
    test::ScriptedSerialPort port{script};
    sim::SimVu41 adapter;
    sim::SimVu41Hid hid{adapter};
    QTcpServer server;
    bool optionsVisible = false;
    bool modemBox = false;
    QString modemCaption;
    ConnectionPage shownPage;
    QStringList calls;
};

TEST_F(LinkSwitch, GoesRoundTheThreeLinks) {
    ASSERT_NO_FATAL_FAILURE(startOnSerial());

    CambiaConnessione(2);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(LinkSettings.LinkType, 2);
    EXPECT_EQ(LinkSettings.SavedPort, 0);
    EXPECT_TRUE(UsbDeviceFound);
    EXPECT_EQ(adapter.resets, 1);
    EXPECT_EQ(fakeClock.sleeps, (std::vector<qint64>{100, 2000}));
    EXPECT_TRUE(AdapterResetDone);
    EXPECT_EQ(panel(), QStringLiteral("VU41 [USB]"));

    MainWindow().statusPanel(QStringLiteral("Modem"))->setText(QStringLiteral("MODEM READY"));
    CambiaConnessione(3);
    EXPECT_TRUE(MainWindow().statusPanel(QStringLiteral("Modem"))->text().isEmpty())
        << "a link away from the modem shows no modem state";
    EXPECT_FALSE(UsbAdapterOpen());
    EXPECT_FALSE(UsbDeviceFound);
    EXPECT_EQ(LinkSettings.LinkType, 3);
    EXPECT_EQ(panel(), QStringLiteral("VU42 [127.0.0.1]"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.hasPendingConnections(); }, kConnectWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([] { return Stato_TCP() == TcpState::Connected; }, kConnectWaitMs));

    CambiaConnessione(1);
    EXPECT_EQ(Stato_TCP(), TcpState::Closed);
    EXPECT_EQ(LinkSettings.LinkType, 1);
    EXPECT_EQ(LinkSettings.SavedPort, 3);
    EXPECT_TRUE(port.isOpen()) << "back on the serial link the port is open again";
    EXPECT_EQ(port.settings.baudRate, 19200);
    EXPECT_EQ(panel(), QStringLiteral("COM3:  19200,e,8,1"));
    // While the adapter is looked for, the page says so.
    EXPECT_EQ(calls, (QStringList{"usbTimer off", "usb Looking for the adapter... #ffff80",
                                  "usbTimer off", "usb cleared", "tcpTimer on", "tcpTimer off"}));
    EXPECT_TRUE(prompts.shown.empty());
}

// A link that needs a line of the settings file that did not read stays shut at every switch,
// start-up's as well: no port or address the file did not name is opened. The link is the
// current one all the same, with the port number the file gave; a link that needs none of
// the unread lines opens as ever, and once the operator sets the link it opens.
TEST_F(LinkSwitch, ALinkTheFileDidNotNameWhollyStaysShut) {
    struct Case {
        const char* name;
        const char* key;
        const char* line;
        std::array<bool, 3> opens;  // serial, adapter, TCP
    };
    const Case cases[] = {
        {"device", "[TTY]", "[TTY]=ttyUSB0", {false, true, true}},
        {"address byte", "[IP2]", "[IP2]=300", {true, true, false}},
        {"TCP port", "[IPP]", "[IPP]=70000", {true, true, false}},
        {"link", "[COM]", "[COM]99,9600,n,8,1", {false, false, false}},
        {"no link line", "[COM]", "", {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const uint8_t type : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
            SCOPED_TRACE(type);
            resetState();
            LinkSettings.IpAddress = {127, 0, 0, 1};
            LinkSettings.TcpPort = server.serverPort();
            LinkSettings.ComPort = 5;
            LinkSettings.UnreadLines.insert(QLatin1String(c.key), QLatin1String(c.line));
            port.device.clear();
            CambiaConnessione(type);
            const bool opens = c.opens[type - 1];
            EXPECT_EQ(LinkSettings.LinkType, type);
            EXPECT_EQ(port.isOpen(), type == 1 && opens);
            EXPECT_EQ(UsbDeviceFound, type == 2 && opens);
            EXPECT_EQ(Stato_TCP() != TcpState::Closed, type == 3 && opens);
            if (type == 1 && !opens) {
                EXPECT_EQ(LinkSettings.SavedPort, 5) << "the port the file named";
                EXPECT_EQ(port.device, QString());
            }
            static_cast<void>(Close_TCP());
            CloseUSB();
            port.close();
        }
    }
    // The operator sets the serial link: the lines it needs are the operator's, and it opens.
    resetState();
    LinkSettings.UnreadLines.insert(QStringLiteral("[TTY]"), QStringLiteral("[TTY]=ttyUSB0"));
    LinkSettings.UnreadLines.insert(QStringLiteral("[IP0]"), QStringLiteral("[IP0]=300"));
    CambiaConnessione(1);
    ASSERT_FALSE(port.isOpen());
    ConnectionPage page = ConnectionPageFromSettings();
    page.portIndex = 2;
    ApplicaOpzioniConnessione(page);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(LinkSettings.UnreadLines.keys(), QStringList{QStringLiteral("[IP0]")});

    // OK in the options with no link chosen (a "[COM]" line that did not read) sets none: the
    // line is kept as it stood, to be saved back so.
    resetState();
    LinkSettings.UnreadLines.insert(QStringLiteral("[COM]"), QStringLiteral("[COM]99,9600,n,8,1"));
    ApplicaOpzioniConnessione(ConnectionPageFromSettings());
    EXPECT_EQ(LinkSettings.LinkType, 0);
    EXPECT_EQ(LinkSettings.UnreadLines.keys(), QStringList{QStringLiteral("[COM]")});

    // The adapter chosen by the operator over such a line opens at the OK.
    CambiaConnessione(2);
    ASSERT_FALSE(UsbDeviceFound);
    ApplicaOpzioniConnessione(ConnectionPageFromSettings());
    EXPECT_TRUE(UsbDeviceFound);
    EXPECT_TRUE(LinkSettings.UnreadLines.isEmpty());
    CloseUSB();

    // So does the TCP link kept shut by an address line that did not read, once the operator
    // has set the address.
    resetState();
    LinkSettings.IpAddress = {127, 0, 0, 1};
    LinkSettings.TcpPort = server.serverPort();
    LinkSettings.UnreadLines.insert(QStringLiteral("[IP2]"), QStringLiteral("[IP2]=300"));
    CambiaConnessione(3);
    ASSERT_EQ(Stato_TCP(), TcpState::Closed);
    ApplicaOpzioniConnessione(ConnectionPageFromSettings());
    EXPECT_TRUE(LinkSettings.UnreadLines.isEmpty());
    EXPECT_NE(Stato_TCP(), TcpState::Closed);
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.hasPendingConnections(); }, kConnectWaitMs));
}

TEST_F(LinkSwitch, ServerModeNamesTheServer) {
    LinkSettings.ServerMode = true;
    CambiaConnessione(3);
    EXPECT_EQ(panel(), QStringLiteral("Server [127.0.0.1]"));
}

TEST_F(LinkSwitch, TheAdapterIsResetOnceARun) {
    optionsVisible = true;
    CambiaConnessione(2);
    CambiaConnessione(2);
    EXPECT_EQ(adapter.resets, 1);
    EXPECT_EQ(hid.opened.size(), 2U);
    EXPECT_TRUE(UsbAdapterOpen());
    EXPECT_EQ(calls, (QStringList{"usbTimer off", "usb Looking for the adapter... #ffff80",
                                  "usbTimer on", "usbTimer off", "usb cleared", "usbTimer off",
                                  "usb Looking for the adapter... #ffff80", "usbTimer on"}));
}

TEST_F(LinkSwitch, AnAbsentAdapterIsShownOnGrey) {
    hid.interfaces.clear();
    optionsVisible = true;
    CambiaConnessione(2);
    EXPECT_EQ(LinkSettings.LinkType, 2);
    EXPECT_FALSE(UsbDeviceFound);
    EXPECT_FALSE(AdapterResetDone);
    EXPECT_EQ(calls, (QStringList{"usbTimer off", "usb Looking for the adapter... #ffff80",
                                  "usb Adapter not found #949494", "usbTimer off"}));
    EXPECT_EQ(panel(), QStringLiteral("VU41 [USB]"));
}

TEST_F(LinkSwitch, AFailedSerialPortIsNotRetriedByTheSwitch) {
    port.refuseOpen = true;
    LinkSettings.LinkType = 1;
    ApriCom(5, QStringLiteral("9600,n,8,1"));
    ASSERT_TRUE(LinkSettings.ComOpenError);
    prompts.shown.clear();
    CambiaConnessione(2);
    CambiaConnessione(1);
    EXPECT_TRUE(prompts.shown.empty()) << "the operator has already been told";
    EXPECT_EQ(panel(), QStringLiteral("COM5:  9600,n,8,1"));
}

TEST_F(LinkSwitch, ModemModeLeavesThePanelAloneAndUnknownTypesChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(startOnSerial());
    MainWindow().statusPanel(QStringLiteral("Settings"))->setText(QStringLiteral("before"));
    for (const uint8_t type : {0, 4}) {
        CambiaConnessione(type);
        EXPECT_EQ(LinkSettings.LinkType, 1);
        EXPECT_TRUE(port.isOpen());
    }
    LinkSettings.ModemMode = true;
    CambiaConnessione(1);
    EXPECT_EQ(panel(), QStringLiteral("COM3:  19200,e,8,1"));  // from the unknown types
    MainWindow().statusPanel(QStringLiteral("Settings"))->setText(QStringLiteral("modem"));
    CambiaConnessione(1);
    EXPECT_EQ(panel(), QStringLiteral("modem"));
    EXPECT_TRUE(modemBox);
    EXPECT_EQ(modemCaption, GetText(212) + QStringLiteral(" (ASCII)"));
}

TEST_F(LinkSwitch, ModemCaptionAndStations) {
    struct Case {
        bool ticked;
        int16_t book;
        bool multi;
    };
    for (const Case c : {Case{true, 2, true}, Case{true, 1, false}, Case{false, 5, false}}) {
        modemBox = c.ticked;
        ModemState.BookCount = c.book;
        AggiornaCaptionModem();
        EXPECT_EQ(ModemState.MultiStation, c.multi);
        EXPECT_EQ(modemCaption, c.ticked ? QStringLiteral("Connection by modem (ASCII)")
                                         : QStringLiteral("Connection by modem"));
    }
}

TEST_F(LinkSwitch, ApplyingTheConnectionPage) {
    ConnectionPage serial;
    serial.portIndex = 1;
    serial.speedIndex = 4;
    serial.parityIndex = 2;
    serial.modem = true;
    serial.mdmInit = QStringLiteral("AT&F");
    serial.server = true;  // not for the serial link
    LinkSettings.LinkType = 1;
    LinkSettings.ServerMode = true;
    ApplicaOpzioniConnessione(serial);
    EXPECT_EQ(LinkSettings.ComPort, 2);
    EXPECT_EQ(LinkSettings.SavedPort, 2);
    EXPECT_EQ(LinkSettings.ComSettings, QStringLiteral("19200,e,8,1"));
    EXPECT_EQ(LinkSettings.BaudIndex, 5);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyS1"));
    EXPECT_TRUE(LinkSettings.ModemMode);
    EXPECT_FALSE(LinkSettings.ServerMode);
    EXPECT_EQ(LinkSettings.MdmInit, QStringLiteral("AT&F"));

    serial.speedIndex = -1;  // no speed chosen: the speed stays, and so does its place
    ApplicaOpzioniConnessione(serial);
    EXPECT_EQ(LinkSettings.ComSettings, QStringLiteral("19200,e,8,1"));
    EXPECT_EQ(LinkSettings.BaudIndex, 5);

    LinkSettings.LinkType = 2;
    ApplicaOpzioniConnessione(serial);
    EXPECT_EQ(LinkSettings.SavedPort, 0);
    EXPECT_FALSE(LinkSettings.ModemMode);
    EXPECT_EQ(panel(), QStringLiteral("VU41 [USB]"));

    ConnectionPage tcp;
    tcp.ip = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
              QStringLiteral("7")};
    tcp.tcpPort = QStringLiteral("502");
    tcp.server = true;
    LinkSettings.LinkType = 3;
    ApplicaOpzioniConnessione(tcp);
    EXPECT_EQ(LinkSettings.SavedPort, 99);
    EXPECT_EQ(LinkSettings.IpAddress, (std::array<uint8_t, 4>{192, 168, 0, 7}));
    EXPECT_EQ(LinkSettings.TcpPort, 502);
    EXPECT_TRUE(LinkSettings.ServerMode);
    EXPECT_EQ(prompts.beeps(), 0);

    // Numbers out of range are taken at the nearest limit, with a beep each.
    tcp.ip[3] = QStringLiteral("300");
    tcp.tcpPort = QStringLiteral("70000");
    tcp.ip[0] = QStringLiteral("-1");
    ApplicaOpzioniConnessione(tcp);
    EXPECT_EQ(LinkSettings.IpAddress, (std::array<uint8_t, 4>{0, 168, 0, 255}));
    EXPECT_EQ(LinkSettings.TcpPort, 65535);
    EXPECT_EQ(prompts.beeps(), 3);
}

TEST_F(LinkSwitch, FillingTheConnectionPage) {
    ApriCom(4, QStringLiteral("38400,o,8,1"));
    LinkSettings.BaudIndex = 6;
    LinkSettings.LinkType = 2;
    LinkSettings.IpAddress = {0, 0, 0, 0};
    CaricaOpzioniConnessione();
    EXPECT_EQ(shownPage.portIndex, 3);
    EXPECT_EQ(shownPage.speedIndex, 5);
    EXPECT_EQ(shownPage.parityIndex, 1);
    EXPECT_EQ(shownPage.linkTab, 1);
    EXPECT_EQ(shownPage.ip, (std::array<QString, 4>{"0", "0", "0", "0"}));
    EXPECT_EQ(shownPage.tcpPort, QStringLiteral("2000"));
    EXPECT_TRUE(UsbAdapterOpen()) << "the active link is established again";

    ApriCom(4, QStringLiteral("38400,x,8,1"));  // refused: the control keeps its settings
    LinkSettings.IpAddress = {10, 1, 2, 3};
    LinkSettings.TcpPort = 502;
    const ConnectionPage page = ConnectionPageFromSettings();
    EXPECT_EQ(page.parityIndex, 1);
    EXPECT_EQ(page.ip, (std::array<QString, 4>{"10", "1", "2", "3"}));
    EXPECT_EQ(page.tcpPort, QStringLiteral("502"));
}

// A port the settings file opened with a parity the page does not list ("N" written by hand,
// mark or space): the page shows no parity, and OK without a change keeps settings that the
// port and the next reading of the file still take.
TEST_F(LinkSwitch, AParityThePageDoesNotListIsKeptAtOk) {
    for (const char* settings : {"9600,N,8,1", "9600,m,8,1"}) {
        SCOPED_TRACE(settings);
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = 3;
        LinkSettings.ComSettings = QLatin1String(settings);
        LinkSettings.BaudIndex = 4;
        ApriCom(3, LinkSettings.ComSettings);
        ASSERT_TRUE(port.isOpen());
        ApplicaOpzioniConnessione(ConnectionPageFromSettings());
        EXPECT_TRUE(ParseSerialSettings(LinkSettings.ComSettings).has_value())
            << LinkSettings.ComSettings.toStdString();
        EXPECT_TRUE(port.isOpen());
    }
}

// A port opened with a speed or a parity the page does not list: the page shows that one as
// none chosen. A change the operator makes to the other one still reaches the port at OK, with
// the setting the page could not show kept as it was; the speed the link is timed for is the
// speed the port runs at.
TEST_F(LinkSwitch, AChangeBesideASettingThePageDoesNotListIsApplied) {
    struct Case {
        const char* settings;
        int16_t speedIndex;   // the operator's choice, -1 none
        int16_t parityIndex;  // the operator's choice, -1 none
        int16_t baudIndex;    // as reading the file sets it: 0 for a speed off the list
        const char* expected;
    };
    const Case cases[] = {
        {"9600,N,8,1", 4, -1, 4, "19200,N,8,1"},
        {"9600,m,8,1", 7, -1, 4, "115200,m,8,1"},
        {"14400,n,8,1", -1, 2, 0, "14400,e,8,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = 3;
        LinkSettings.ComSettings = QLatin1String(c.settings);
        LinkSettings.BaudIndex = c.baudIndex;
        ApriCom(3, LinkSettings.ComSettings);
        ASSERT_TRUE(port.isOpen());
        ConnectionPage page = ConnectionPageFromSettings();
        if (c.speedIndex >= 0) {
            page.speedIndex = c.speedIndex;
        }
        if (c.parityIndex >= 0) {
            page.parityIndex = c.parityIndex;
        }
        ApplicaOpzioniConnessione(page);
        EXPECT_EQ(LinkSettings.ComSettings, QLatin1String(c.expected));
        const auto opened = ParseSerialSettings(QLatin1String(c.expected));
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(port.settings.baudRate, opened->baudRate);
        EXPECT_EQ(port.settings.parity, opened->parity);
    }
}

}  // namespace
}  // namespace pelm
