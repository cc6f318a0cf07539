/*
 * Tests MaySendTo against the ControllerIdentity that CurrentController captures when values are
 * read. Values may go back only if the slot, that slot's family, model and firmware, and the link
 * (TCP address and port, serial device, or modem call) still match. Otherwise MaySendTo returns
 * false and shows one prompt with text 8001. The fixture saves the shared InstrumentTable,
 * CurrentInstrument and LinkSettings records and restores them in TearDown. It writes a two-row
 * text database and sets a TCP link with slots 1 and 2 holding identical controllers.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <array>
#include <functional>
#include <vector>

#include "state/ControllerIdentity.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

class OtherController : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests change these shared records, and other tests read them.
        savedTable_ = InstrumentTable;
        savedCurrent_ = CurrentInstrument;
        savedLink_ = LinkSettings;
        const QString db = dir_.file(QStringLiteral("translations.db"));
        ASSERT_TRUE(
            test::writeTextDatabase(db, {test::taggedRow(8001, QStringLiteral("read from another")),
                                         test::taggedRow(104, QStringLiteral("Error"))}));
        ASSERT_TRUE(OpenTextDatabase(db));
        SetLanguage(QStringLiteral("ENG"));
        LinkSettings.LinkType = 3;
        LinkSettings.IpAddress = {127, 0, 0, 1};
        LinkSettings.TcpPort = 5020;
        // Both slots get the same identity, so switching slot alone changes nothing but the slot
        // number.
        for (int slot : {1, 2}) {
            InstrumentTable[static_cast<size_t>(slot)].DeviceType = 1;
            InstrumentTable[static_cast<size_t>(slot)].ModelCode = 2;
            InstrumentTable[static_cast<size_t>(slot)].SwRevision = 4;
        }
        CurrentInstrument.Slot = 1;
    }
    void TearDown() override {
        CloseTextDatabase();
        InstrumentTable = savedTable_;
        CurrentInstrument = savedCurrent_;
        LinkSettings = savedLink_;
    }

    test::TempDir dir_;
    test::RecordingPrompts rec_;

  private:
    std::array<InstrumentRecord, 33> savedTable_{};
    CurrentInstrumentRecord savedCurrent_;
    LinkSettingsRecord savedLink_;
};

TEST_F(OtherController, ValuesGoOnlyToTheControllerTheyWereReadFrom) {
    const ControllerIdentity readFrom = CurrentController();
    // The link address is the dotted IP, a colon and the TCP port.
    EXPECT_EQ(readFrom.LinkAddress, QStringLiteral("127.0.0.1:5020"));
    EXPECT_TRUE(MaySendTo(readFrom));
    EXPECT_TRUE(rec_.shown.empty());

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"another slot of the same model", [] { CurrentInstrument.Slot = 2; }},
        {"another model identified in the slot", [] { InstrumentTable[1].ModelCode = 1; }},
        {"another firmware in the slot", [] { InstrumentTable[1].SwRevision = 5; }},
        {"another family in the slot", [] { InstrumentTable[1].DeviceType = 3; }},
        {"the same slot behind another address", [] { LinkSettings.TcpPort = 5021; }},
        {"the same slot on another link", [] { LinkSettings.LinkType = 2; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Each change is undone after its check, so every change is measured against the original
        // identity alone.
        const auto table = InstrumentTable;
        const auto current = CurrentInstrument;
        const auto link = LinkSettings;
        change.apply();
        // The recorder is cleared so that exactly one prompt per refusal can be counted.
        rec_.shown.clear();
        EXPECT_FALSE(MaySendTo(readFrom));
        ASSERT_EQ(rec_.shown.size(), 1U);
        EXPECT_EQ(rec_.shown[0].text, QStringLiteral("ENG read from another"));
        InstrumentTable = table;
        CurrentInstrument = current;
        LinkSettings = link;
    }
}

// Over a modem the port is the same for every station: the call tells them apart.
TEST_F(OtherController, ValuesReadDuringOneCallGoOnlyToTheStationOfThatCall) {
    const ModemStateRecord savedModem = ModemState;
    // LinkType 1 with a device path is the serial link, here in modem mode with a call held to one
    // peer.
    LinkSettings.LinkType = 1;
    LinkSettings.ComDevice = QStringLiteral("/dev/ttyS0");
    LinkSettings.ModemMode = true;
    ModemState.Connected = true;
    ModemState.CallPeer = QStringLiteral("0301234");
    const ControllerIdentity readFrom = CurrentController();
    EXPECT_TRUE(MaySendTo(readFrom));
    ModemState.CallPeer = QStringLiteral("0305678");
    EXPECT_FALSE(MaySendTo(readFrom)) << "another station called on the same port";
    ModemState.Connected = false;
    // Ending the call is refused even though the peer number is unchanged.
    EXPECT_FALSE(MaySendTo(readFrom)) << "the call has ended";
    ModemState.Connected = true;
    ModemState.CallPeer = QStringLiteral("0301234");
    EXPECT_TRUE(MaySendTo(readFrom)) << "the same station called again";
    // Turning modem mode off reopens the port without a hang-up: whatever answers on it now is
    // reached directly, not through the call the values came from.
    LinkSettings.ModemMode = false;
    EXPECT_FALSE(MaySendTo(readFrom)) << "modem mode off with the call still marked held";
    // Three refusals above, each showing one prompt.
    EXPECT_EQ(rec_.shown.size(), 3U);
    ModemState = savedModem;
}

// A serial port is the device it reaches: named by its number, by its path or through a link to
// that device, it is the same port; another device is another port.
TEST_F(OtherController, TheSameSerialPortNamedAnotherWayIsTheSamePort) {
    LinkSettings.LinkType = 1;
    // Port number 1 with no device path, to be compared with the same port named by its device
    // path.
    LinkSettings.ComPort = 1;
    LinkSettings.ComDevice.clear();
    const ControllerIdentity byNumber = CurrentController();
    LinkSettings.ComDevice = QStringLiteral("/dev/ttyS0");
    EXPECT_TRUE(MaySendTo(byNumber)) << "port 1 and /dev/ttyS0";

    // A regular file and a symbolic link to it are expected to count as one port, and a second
    // file as another.
    const QString device = dir_.file(QStringLiteral("ttyUSB0"));
    ASSERT_TRUE(QFile(device).open(QIODevice::WriteOnly));
    const QString link = dir_.file(QStringLiteral("usb-FTDI_FT232R-if00-port0"));
    ASSERT_TRUE(QFile::link(device, link));
    // Port 17 is set alongside the path, so the outcome shows that the device path decides which
    // port this is.
    LinkSettings.ComPort = 17;
    LinkSettings.ComDevice = device;
    const ControllerIdentity byPath = CurrentController();
    LinkSettings.ComDevice = link;
    EXPECT_TRUE(MaySendTo(byPath)) << "the device and a link to it";
    EXPECT_TRUE(rec_.shown.empty());

    const QString other = dir_.file(QStringLiteral("ttyUSB1"));
    ASSERT_TRUE(QFile(other).open(QIODevice::WriteOnly));
    LinkSettings.ComDevice = other;
    EXPECT_FALSE(MaySendTo(byPath)) << "another device";
    LinkSettings.ComDevice.clear();
    // The device is cleared, so the port number decides again: 2 against the 1 that byNumber
    // holds.
    LinkSettings.ComPort = 2;
    EXPECT_FALSE(MaySendTo(byNumber)) << "another port number";
    // Two refusals above: the other device and the other port number.
    EXPECT_EQ(rec_.shown.size(), 2U);
}

TEST_F(OtherController, ValuesNeverReadAreNotSent) {
    // A default identity, never read from any controller, is refused with the same single prompt.
    EXPECT_FALSE(MaySendTo(ControllerIdentity{}));
    EXPECT_EQ(rec_.shown.size(), 1U);
}

}  // namespace
}  // namespace pelm
