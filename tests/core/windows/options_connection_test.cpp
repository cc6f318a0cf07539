// The connection page of the options window: each link chosen and applied, the adapter and TCP
// state timers, PING and SET, the modem box, and the serial list bound to devices.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include "base/EventPump.h"
#include "core/OptionsFixture.h"
#include "core/PhoneBookModel.h"
#include "core/SerialPortList.h"
#include "link/SerialPort.h"
#include "support/SimulatedEcho.h"
#include "ui/main/Label.h"
#include "ui/main/VbColor.h"

namespace pelm {
namespace {

// Tests the options window's connection page through the fixture's open() and closed(): each test
// drives the page's controls, then checks LinkSettings, the fixture's serial port and the settings
// file as written at OK. The adapter and TCP state timers are ticked by calling their timer slots
// directly, so each tick's bar value is fixed rather than timed. Only the waits for a real TCP
// connection use a clock, bounded by this constant, which a passing test never reaches.
constexpr int kConnectWaitMs = 20000;  // only a broken test waits this long

class OptionsConnection : public test::OptionsFixture {
  protected:
    // Gives the simulated HID bus one interface at the adapter path with the adapter's vendor and
    // product ids, so the adapter tab finds a device; the tests call it before open().
    void plugAdapter() {
        hid.interfaces = {{sim::SimVu41Hid::kAdapterPath, kAdapterVendorId, kAdapterProductId, {}}};
    }
    // Fills the four address boxes in order, then the port box; boxes must hold at least four
    // entries, since boxes[0] to boxes[3] are read unchecked.
    void setAddress(const QStringList& boxes, const QString& port) const {
        for (int k = 0; k < 4; ++k) {
            window->txtIP[static_cast<size_t>(k)]->setText(boxes[k]);
        }
        window->txtPort->setText(port);
    }
    // Matches a whole line of the settings file, so "[TTY]=" only matches a line with nothing
    // after the sign.
    [[nodiscard]] static bool hasLine(const QString& line) {
        return settingsLines().contains(line);
    }

    // Tests set status to make pings pass (0) or fail (nonzero), and read pinged to see whether
    // any ping was sent.
    test::SimulatedEcho echo;
};

// Serial entries read "COM n (device": the number is 1-based while the ttyS index is 0-based, so
// the stored COM 3 lists /dev/ttyS2 and the first item is COM 1 on /dev/ttyS0.
TEST_F(OptionsConnection, PageShowsTheStoredSerialLink) {
    frmOptions& w = open();
    EXPECT_EQ(w.SSTabCom->currentIndex(), 0);
    EXPECT_TRUE(w.OptPort->currentText().startsWith(QStringLiteral("COM 3 (/dev/ttyS2")));
    EXPECT_TRUE(w.OptPort->itemText(0).startsWith(QStringLiteral("COM 1 (/dev/ttyS0")));
    EXPECT_EQ(w.OptSpeed->currentText(), QStringLiteral("19200 bps"));
    EXPECT_EQ(w.OptPar->currentText(), GetText(2375));
    EXPECT_EQ(w.chkModem->text(), GetText(212));
    EXPECT_FALSE(w.BitOpt[1]->isEnabled());
    EXPECT_EQ(w.txtIP[0]->text(), QStringLiteral("127"));
    EXPECT_EQ(w.txtPort->text(), QStringLiteral("2000"));
    EXPECT_TRUE(port.isOpen()) << "the serial link is live while the window is open";
}

// SerialPortEntry gives the list index for a port number; speed index 3 and parity index 0 come
// out as "9600,n,8,1", and the file writes the port as two digits, 05. No device is bound, so the
// TTY line stays empty.
TEST_F(OptionsConnection, SerialChoiceIsAppliedAtOk) {
    frmOptions& w = open();
    w.OptPort->setCurrentIndex(SerialPortEntry(w.OptPort, 5));
    w.OptSpeed->setCurrentIndex(3);
    w.OptPar->setCurrentIndex(0);
    w.chkModem->click();
    w.txtMdmInit->setText(QStringLiteral("AT&F"));
    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(LinkSettings.LinkType, 1);
    EXPECT_EQ(LinkSettings.ComPort, 5);
    EXPECT_EQ(LinkSettings.ComSettings, QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(LinkSettings.ModemMode);
    EXPECT_EQ(LinkSettings.MdmInit, QStringLiteral("AT&F"));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyS4"));
    EXPECT_TRUE(hasLine(QStringLiteral("[COM]=05,9600,n,8,1")));
    EXPECT_TRUE(hasLine(QStringLiteral("[MOD]=1 AT&F")));
    EXPECT_TRUE(hasLine(QStringLiteral("[TTY]=")));
}

// Settings with a parity the page does not list (mark, written by hand) show no parity chosen,
// and OK without a choice keeps them.
TEST_F(OptionsConnection, AParityOffTheListIsKeptAtOk) {
    // Rewrites the stored COM line with mark parity and rereads the file, so the window opens from
    // those settings.
    QStringList lines = settingsLines();
    lines.replaceInStrings(QStringLiteral("[COM]=03,19200,e,8,1"),
                           QStringLiteral("[COM]=03,9600,m,8,1"));
    ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    ASSERT_TRUE(LeggoOpzioni());
    frmOptions& w = open();
    // -1 is the combo's index when no item is selected.
    EXPECT_EQ(w.OptPar->currentIndex(), -1);
    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(LinkSettings.ComSettings, QStringLiteral("9600,m,8,1"));
    EXPECT_TRUE(hasLine(QStringLiteral("[COM]=03,9600,m,8,1")));
}

// A speed chosen beside a parity the page does not list reaches the port and the file at OK,
// with that parity as it stood.
TEST_F(OptionsConnection, ASpeedChosenBesideAParityOffTheListIsApplied) {
    QStringList lines = settingsLines();
    lines.replaceInStrings(QStringLiteral("[COM]=03,19200,e,8,1"),
                           QStringLiteral("[COM]=03,9600,m,8,1"));
    ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    ASSERT_TRUE(LeggoOpzioni());
    frmOptions& w = open();
    // List index 7 gives 115200 bps and is stored as BaudIndex 8; the mark parity stays as it
    // stood.
    w.OptSpeed->setCurrentIndex(7);
    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(port.settings.baudRate, 115200);
    EXPECT_EQ(port.settings.parity, QSerialPort::MarkParity);
    EXPECT_EQ(LinkSettings.BaudIndex, 8);
    EXPECT_TRUE(hasLine(QStringLiteral("[COM]=03,115200,m,8,1")));
}

TEST_F(OptionsConnection, SerialListKeepsTheDeviceBoundToItsNumber) {
    // Binds port 17 to a plain file in the temp folder, then saves and rereads, so the binding
    // comes from the file and not from memory.
    LinkSettings.ComPort = 17;
    LinkSettings.SavedPort = 17;
    LinkSettings.ComDevice = dir.file(QStringLiteral("ttyPEER"));
    ASSERT_TRUE(SalvaOpzioni());
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_EQ(port.device, dir.file(QStringLiteral("ttyPEER")));

    frmOptions& w = open();
    EXPECT_EQ(w.OptPort->currentText(),
              QStringLiteral("COM 17 (%1)").arg(dir.file(QStringLiteral("ttyPEER"))))
        << "listed even while no such device is present";
    w.OptSpeed->setCurrentIndex(7);
    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(port.device, dir.file(QStringLiteral("ttyPEER")));
    EXPECT_EQ(port.settings.baudRate, 115200);
    EXPECT_TRUE(hasLine(QStringLiteral("[COM]=17,115200,e,8,1")));
    EXPECT_TRUE(hasLine(QStringLiteral("[TTY]=") + dir.file(QStringLiteral("ttyPEER"))));

    // Another number drops the binding.
    frmOptions& again = open();
    // Choosing port 2 maps to /dev/ttyS1 and clears ComDevice, so the next save writes no bound
    // device.
    again.OptPort->setCurrentIndex(SerialPortEntry(again.OptPort, 2));
    again.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyS1"));
    EXPECT_TRUE(LinkSettings.ComDevice.isEmpty());
}

// The adapter tab (index 1) switches LinkType to 2 and closes the serial port; with no adapter the
// labels stay grey 0x949494. The test restarts timerUSB so that one tick with nothing found stops
// it with the bar at 0. At OK the adapter link writes port number 00.
TEST_F(OptionsConnection, AdapterTabWithoutAnAdapter) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
    w.SSTabCom->setCurrentIndex(1);
    EXPECT_EQ(LinkSettings.LinkType, 2);
    EXPECT_FALSE(port.isOpen()) << "the serial link was closed";
    EXPECT_EQ(w.lblStatoUsbConn->text(), GetText(2414));
    EXPECT_EQ(w.lblStatoUsbConn->backColor(), fromVbColor(0x949494));
    EXPECT_EQ(w.lblStatoUsbLed->backColor(), fromVbColor(0x949494));
    w.timerUSB->start();  // the tab change started it; one tick stops it
    w.timerUSB_Timer();
    EXPECT_FALSE(w.timerUSB->isActive());
    EXPECT_EQ(w.pbUSB->value(), 0);

    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_TRUE(hasLine(QStringLiteral("[COM]=00,19200,e,8,1")));
    EXPECT_FALSE(LinkSettings.ModemMode);
    EXPECT_FALSE(LinkSettings.ServerMode);
}

// Each tick adds 10 to the bar and the eleventh wraps it to 0, giving 10 to 100, then 0, then 10.
// Mode 4 shows the lamp text 2417 in green; from tick 6 mode 5 shows 2418 in red.
TEST_F(OptionsConnection, AdapterStatusIsShownEveryTick) {
    plugAdapter();
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
    w.SSTabCom->setCurrentIndex(1);
    EXPECT_TRUE(UsbDeviceFound);
    EXPECT_EQ(adapter.resets, 1);
    EXPECT_TRUE(w.timerUSB->isActive());

    QList<int> bar;
    for (int tick = 0; tick < 12; ++tick) {
        adapter.mode = tick < 6 ? 4 : 5;  // a normal mode lights the lamp; mode 5 does not
        w.timerUSB_Timer();
        bar << w.pbUSB->value();
        if (tick == 0) {
            EXPECT_EQ(w.lblStatoUsbConn->text(), GetText(2413));
            EXPECT_EQ(w.lblStatoUsbConn->backColor(), QColor(0, 255, 0));
            EXPECT_EQ(w.lblStatoUsbLed->text(), GetText(2417));
            EXPECT_EQ(w.lblStatoUsbLed->backColor(), QColor(0, 255, 0));
            EXPECT_EQ(w.lblUsbSw->text(), QString::number(adapter.swRev));
            EXPECT_EQ(w.lblUsbHw->text(), QString::number(adapter.hwRev));
            shoot(QStringLiteral("adapter"));
        }
        if (tick == 6) {
            EXPECT_EQ(w.lblStatoUsbLed->text(), GetText(2418));
            EXPECT_EQ(w.lblStatoUsbLed->backColor(), QColor(255, 0, 0));
        }
    }
    EXPECT_EQ(bar, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
    EXPECT_TRUE(w.timerUSB->isActive());

    // Leaving the connection page stops it; the adapter going away stops it too.
    w.SSTab1->setCurrentIndex(frmOptions::TabLanguage);
    EXPECT_FALSE(w.timerUSB->isActive());
    w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
    EXPECT_TRUE(w.timerUSB->isActive());
    // Once the adapter stops answering, the next tick shows the missing text 2414 and stops the
    // timer.
    adapter.answering = false;
    w.timerUSB_Timer();
    EXPECT_EQ(w.lblStatoUsbConn->text(), GetText(2414));
    EXPECT_FALSE(w.timerUSB->isActive());

    // Back to the adapter tab later: no second reset in this run.
    adapter.answering = true;
    // Leaving the adapter tab and coming back must not reset the adapter again: resets stays at 1
    // for the run.
    w.SSTabCom->setCurrentIndex(0);
    w.SSTabCom->setCurrentIndex(1);
    EXPECT_EQ(adapter.resets, 1);
}

// The adapter's first reset takes two seconds: meanwhile the page says that the adapter is
// looked for, not that it is missing, and the tabs stay usable while the rest waits.
TEST_F(OptionsConnection, WhileTheAdapterIsLookedForThePageSaysSoAndTheTabsStayUsable) {
    plugAdapter();
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
    // One snapshot of the page per round of events: its state text and whether the page tabs, link
    // tabs and port list accept input.
    struct Seen {
        QString state;
        bool pageTabs;
        bool linkTabs;
        bool portList;
    };
    // Each round of window events inside the link switch's waits sees the page as it stands.
    class Watch final : public EventPump {
      public:
        explicit Watch(std::function<void()> look) : look_(std::move(look)) {}

      protected:
        void pump() override {
            look_();
            QCoreApplication::processEvents();
        }

      private:
        std::function<void()> look_;
    };
    QList<Seen> seen;
    Watch watch([&] {
        seen.append({w.lblStatoUsbConn->text(), w.SSTab1->tabBar()->isEnabled(),
                     w.SSTabCom->tabBar()->isEnabled(), w.OptPort->isEnabled()});
    });
    setEventPump(&watch);
    w.SSTabCom->setCurrentIndex(1);
    setEventPump(nullptr);
    EXPECT_EQ(adapter.resets, 1);
    // Finds the first snapshot showing the looking-for text 9160; from there on no snapshot may
    // show the missing text 2414.
    const auto looking = std::find_if(seen.begin(), seen.end(),
                                      [](const Seen& s) { return s.state == GetText(9160); });
    ASSERT_NE(looking, seen.end()) << "the page never said the adapter was looked for";
    EXPECT_TRUE(looking->pageTabs);
    EXPECT_TRUE(looking->linkTabs);
    EXPECT_FALSE(looking->portList) << "the rest of the window waits for the reset";
    for (auto s = looking; s != seen.end(); ++s) {
        EXPECT_NE(s->state, GetText(2414)) << "the adapter was called missing while it was reset";
    }
    EXPECT_EQ(w.lblStatoUsbConn->backColor(), kUsbLookingColour);

    // After the reset one tick finds the adapter and shows text 2413.
    w.timerUSB_Timer();
    EXPECT_EQ(w.lblStatoUsbConn->text(), GetText(2413));
}

TEST_F(OptionsConnection, TcpTabConnectsAndOkStoresTheAddress) {
    // The server listens on a port the system picks; TcpPort is set by hand because SET is not
    // clicked. Tab 2 makes LinkType 3 and starts timerTCP, and qWaitFor polls until the link
    // reports Connected or kConnectWaitMs runs out.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    frmOptions& w = open();
    setAddress({"127", "0", "0", "1"}, QString::number(server.serverPort()));
    LinkSettings.TcpPort = server.serverPort();  // as SET would have applied it
    w.SSTabCom->setCurrentIndex(2);
    EXPECT_EQ(LinkSettings.LinkType, 3);
    EXPECT_TRUE(w.timerTCP->isActive());
    ASSERT_TRUE(QTest::qWaitFor([] { return Stato_TCP() == TcpState::Connected; }, kConnectWaitMs));

    // While connected the state timer keeps running past the wrap of its bar.
    for (int tick = 0; tick < 11; ++tick) {
        w.timerTCP_Timer();
    }
    EXPECT_EQ(w.pbTCP->value(), 0);
    EXPECT_TRUE(w.timerTCP->isActive());
    EXPECT_EQ(w.lblStatoTcp->text(), TcpStateText(TcpState::Connected));
    EXPECT_TRUE(w.lblIpRemoto->text().startsWith(QLatin1String("127.0.0.1")));

    // The server box sets ServerMode as it is clicked, before OK; the TCP link writes port number
    // 99 on the COM line.
    w.chkServer->click();
    EXPECT_TRUE(LinkSettings.ServerMode) << "at once";
    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_TRUE(LinkSettings.ServerMode);
    EXPECT_TRUE(hasLine(QStringLiteral("[COM]=99,19200,e,8,1")));
    EXPECT_TRUE(hasLine(QStringLiteral("[IPP]=%1").arg(server.serverPort())));
    EXPECT_TRUE(hasLine(QStringLiteral("[IP0]=127")));
    EXPECT_TRUE(hasLine(QStringLiteral("[SER]=1")));
}

TEST_F(OptionsConnection, TcpStateTimerStopsAfterAFailedConnection) {
    // The server is closed as its scope ends, leaving a port known to have had no listener, so the
    // connection fails.
    quint16 deadPort = 0;
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        deadPort = gone.serverPort();
    }
    LinkSettings.TcpPort = deadPort;
    frmOptions& w = open();
    w.SSTabCom->setCurrentIndex(2);
    ASSERT_TRUE(QTest::qWaitFor([] { return Stato_TCP() == TcpState::Error; }, kConnectWaitMs));
    // Ten ticks in the error state keep the timer running; only the eleventh, which wraps the bar,
    // stops it.
    for (int tick = 0; tick < 10; ++tick) {
        w.timerTCP_Timer();
        EXPECT_TRUE(w.timerTCP->isActive()) << tick;
    }
    w.timerTCP_Timer();  // the wrap
    EXPECT_FALSE(w.timerTCP->isActive());
    EXPECT_EQ(w.lblStatoTcp->text(), TcpStateText(TcpState::Error));
}

TEST_F(OptionsConnection, SetRefusesBadAddressesAndPorts) {
    frmOptions& w = open();
    // SET (Command6) resets an octet out of 0 to 255 to "0", leaves the other boxes alone and
    // stops there: no ping, no message, LinkType still 1. The same holds for -1.
    w.SSTabCom->setCurrentIndex(0);
    setAddress({"127", "256", "0", "1"}, QStringLiteral("502"));
    w.Command6->click();
    EXPECT_EQ(w.txtIP[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(w.txtIP[0]->text(), QStringLiteral("127"));
    EXPECT_TRUE(prompts.shown.empty()) << "nothing else happens: no ping";
    EXPECT_TRUE(echo.pinged.empty());
    EXPECT_EQ(LinkSettings.LinkType, 1);

    setAddress({"-1", "0", "0", "1"}, QStringLiteral("502"));
    w.Command6->click();
    EXPECT_EQ(w.txtIP[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(LinkSettings.LinkType, 1);

    // PING of an address that is not one shows the failure.
    setAddress({"127", "0", "0", "1x"}, QStringLiteral("502"));
    // PING (Command7) of an address that does not parse shows one message starting "Ping Error".
    w.Command7->click();
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_TRUE(prompts.shown.back().text.startsWith(QLatin1String("Ping Error")));

    // A ping that fails ends SET before the port is looked at.
    prompts.shown.clear();
    // A nonzero echo status fails the ping, so SET stops before checking the port and 65536 stays
    // in the box.
    echo.status = 11010;
    setAddress({"127", "0", "0", "1"}, QStringLiteral("65536"));
    w.Command6->click();
    EXPECT_EQ(w.txtPort->text(), QStringLiteral("65536"));
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_TRUE(prompts.shown.back().text.startsWith(QLatin1String("Ping Error")));
    EXPECT_EQ(LinkSettings.LinkType, 1);

    // With the ping passing, SET reaches the port check: 65536 is above 65535, so the box is reset
    // to "0" and the link does not change.
    echo.status = 0;
    prompts.shown.clear();
    setAddress({"127", "0", "0", "1"}, QStringLiteral("65536"));
    w.Command6->click();
    EXPECT_EQ(w.txtPort->text(), QStringLiteral("0")) << "after the ping";
    EXPECT_EQ(LinkSettings.LinkType, 1);

    // A valid address and a listening port make SET switch to the TCP link and connect, seen as a
    // pending connection on the server.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    setAddress({"127", "0", "0", "1"}, QString::number(server.serverPort()));
    w.Command6->click();
    EXPECT_EQ(LinkSettings.LinkType, 3);
    EXPECT_EQ(LinkSettings.TcpPort, server.serverPort());
    EXPECT_TRUE(
        QTest::qWaitFor([&server] { return server.hasPendingConnections(); }, kConnectWaitMs));
}

// On the TCP tab OK checks the address: octet 300 keeps the window open, resets that box to "0",
// brings back the connection page and beeps once. Port 70000 is refused the same way, while 65535,
// the top of the range, is accepted and stored.
TEST_F(OptionsConnection, OkRefusesAnAddressOutOfRangeOnTheTcpLink) {
    frmOptions& w = open();
    w.SSTabCom->setCurrentIndex(2);
    setAddress({"10", "0", "300", "1"}, QStringLiteral("502"));
    w.cmdOK->click();
    EXPECT_FALSE(closed());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtIP[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(w.SSTab1->currentIndex(), frmOptions::TabConnection);
    EXPECT_EQ(prompts.beeps(), 1);
    setAddress({"10", "0", "3", "1"}, QStringLiteral("70000"));
    w.cmdOK->click();
    EXPECT_FALSE(closed());
    EXPECT_EQ(w.txtPort->text(), QStringLiteral("0"));
    w.txtPort->setText(QStringLiteral("65535"));
    w.cmdOK->click();
    EXPECT_TRUE(closed());
    EXPECT_EQ(LinkSettings.IpAddress, (std::array<uint8_t, 4>{10, 0, 3, 1}));
    EXPECT_EQ(LinkSettings.TcpPort, 65535);
}

// With one phone-book entry, ticking the modem box adds " (ASCII)" to its text and enables
// BitOpt[1], but MultiStation stays false. Unticking disables BitOpt[1] and checks BitOpt[0] again
// even though BitOpt[1] was chosen.
TEST_F(OptionsConnection, ModemBoxSetsMultiStationByTheBookSize) {
    PhoneBookModel book;
    ASSERT_TRUE(book.add({0, "A1", "North", "0101", "1", ""}).has_value());
    frmOptions& w = open();
    w.chkModem->click();
    EXPECT_EQ(w.chkModem->text(), GetText(212) + QStringLiteral(" (ASCII)"));
    EXPECT_TRUE(w.BitOpt[1]->isEnabled());
    EXPECT_FALSE(ModemState.MultiStation) << "one station";
    w.BitOpt[1]->setChecked(true);
    w.chkModem->click();
    EXPECT_EQ(w.chkModem->text(), GetText(212));
    EXPECT_FALSE(w.BitOpt[1]->isEnabled());
    EXPECT_TRUE(w.BitOpt[0]->isChecked());

    // After a second entry, Data1 is reloaded so the book is reread; ticking then sets
    // MultiStation and unticking clears it.
    ASSERT_TRUE(book.add({0, "B2", "South", "0202", "1", ""}).has_value());
    w.Data1->reload();
    w.chkModem->click();
    EXPECT_TRUE(ModemState.MultiStation) << "two stations";
    w.chkModem->click();
    EXPECT_FALSE(ModemState.MultiStation);
}

}  // namespace
}  // namespace pelm
