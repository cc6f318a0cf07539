/*
 * Checks how serial settings text is parsed, how a COM number maps to a device path, and how
 * ApriCom opens, reopens and fails on the shared serial port, using a scripted port or a real pty
 * pair. ApriCom writes the global LinkSettings, PendingRequests and Comm1, so the fixture resets
 * them around each test. A failed open is expected to set LinkSettings.ComOpenError, show one
 * critical prompt and queue "Options" as the toolbar command, and a later success clears the flag.
 * The failure texts come from the translations database and name the device and the reason
 * SerialOpenReason gives.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <unistd.h>

#include "link/SerialOpenReason.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/SerialSettings.h"
#include "state/LinkSettings.h"
#include "state/PendingRequests.h"
#include "support/ModbusPeers.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

// One row of the table; when accepted is false the other fields are left value-initialised and
// never read, because the loop moves on to the next row.
struct SettingsCase {
    const char* text;
    bool accepted;
    qint32 baud;
    QSerialPort::Parity parity;
    QSerialPort::DataBits dataBits;
    QSerialPort::StopBits stopBits;
};

// The table shows spaces around fields and lower- or upper-case parity letters accepted, for
// example " 115200 , o , 8 , 1 " giving 115200, OddParity, Data8 and OneStop. Data bits 4 and 9,
// baud 0, negative or non-digit baud, three or five fields and empty text are all refused.
TEST(SerialSettings, ReadsWhatALinuxPortCanTake) {
    const SettingsCase cases[] = {
        {"9600,n,8,1", true, 9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
        {"19200,E,7,2", true, 19200, QSerialPort::EvenParity, QSerialPort::Data7,
         QSerialPort::TwoStop},
        {" 115200 , o , 8 , 1 ", true, 115200, QSerialPort::OddParity, QSerialPort::Data8,
         QSerialPort::OneStop},
        {"1200,m,5,1", true, 1200, QSerialPort::MarkParity, QSerialPort::Data5,
         QSerialPort::OneStop},
        {"2400,s,6,1", true, 2400, QSerialPort::SpaceParity, QSerialPort::Data6,
         QSerialPort::OneStop},
        {"9600,n,8,1.5", false, {}, {}, {}, {}},  // Windows-only stop bits
        {"9600,x,8,1", false, {}, {}, {}, {}},
        {"9600,n,4,1", false, {}, {}, {}, {}},
        {"9600,n,9,1", false, {}, {}, {}, {}},
        {"0,n,8,1", false, {}, {}, {}, {}},
        {"-9600,n,8,1", false, {}, {}, {}, {}},
        {"96OO,n,8,1", false, {}, {}, {}, {}},
        {"9600,n,8", false, {}, {}, {}, {}},
        {"9600,n,8,1,0", false, {}, {}, {}, {}},
        {"", false, {}, {}, {}, {}},
    };
    for (const SettingsCase& c : cases) {
        // Tags any failure with the text of the row, since every row runs in the same loop.
        SCOPED_TRACE(c.text);
        const auto parsed = ParseSerialSettings(QString::fromLatin1(c.text));
        // ASSERT leaves the test at the first mismatch, so parsed is never dereferenced below when
        // it holds no value.
        ASSERT_EQ(parsed.has_value(), c.accepted);
        if (!c.accepted) {
            continue;
        }
        EXPECT_EQ(parsed->baudRate, c.baud);
        EXPECT_EQ(parsed->parity, c.parity);
        EXPECT_EQ(parsed->dataBits, c.dataBits);
        EXPECT_EQ(parsed->stopBits, c.stopBits);
    }
}

// TearDown also closes the text database and the shared serialPort, so a test that opened either
// leaves neither open for the next one.
class ApriComTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LinkSettings = LinkSettingsRecord{};
        PendingRequests = PendingRequestsRecord{};
    }
    void TearDown() override {
        CloseTextDatabase();
        serialPort().close();
        LinkSettings = LinkSettingsRecord{};
        PendingRequests = PendingRequestsRecord{};
    }
    test::RecordingPrompts prompts_;
};

// With ComDevice empty, number 3 gives /dev/ttyS2, one below the number. Once ComDevice is set, it
// replaces the path only for the number equal to ComPort.
TEST_F(ApriComTest, BindsPortNumbersToDevices) {
    LinkSettings.ComPort = 3;
    EXPECT_EQ(SerialDevicePath(3), QStringLiteral("/dev/ttyS2"));
    LinkSettings.ComDevice = QStringLiteral("/dev/ttyUSB0");
    EXPECT_EQ(SerialDevicePath(3), QStringLiteral("/dev/ttyUSB0"));
    // Another number (a "/COM:" override) keeps its standard device.
    EXPECT_EQ(SerialDevicePath(1), QStringLiteral("/dev/ttyS0"));
}

// Calling ApriCom again on the same number with new settings leaves the port open at the new baud
// and parity. Comm1 keeps the settings text exactly as given, lower case included, and no prompt
// or toolbar command follows.
TEST_F(ApriComTest, ReopensWithNewSettingsWithoutAMessage) {
    test::ReplyScript script;
    test::ScriptedSerialPort port(script);
    LinkSettings.ComPort = 2;
    LinkSettings.ComDevice = QStringLiteral("/dev/ttyUSB1");
    ApriCom(2, QStringLiteral("9600,n,8,1"));
    ASSERT_TRUE(port.isOpen());
    ApriCom(2, QStringLiteral("19200,e,7,2"));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(port.settings.baudRate, 19200);
    EXPECT_EQ(port.settings.parity, QSerialPort::EvenParity);
    EXPECT_EQ(Comm1.CommPort, 2);
    EXPECT_EQ(Comm1.Settings, QStringLiteral("19200,e,7,2"));
    EXPECT_FALSE(LinkSettings.ComOpenError);
    EXPECT_TRUE(prompts_.shown.empty());
    EXPECT_TRUE(PendingRequests.ToolbarCommand.isEmpty());
}

// CDHolding needs both an open port and a carrier: false with a carrier before opening, true
// after, and false again once the carrier drops.
TEST_F(ApriComTest, TheCallIsHeldOnlyWhileThePortIsOpenWithACarrier) {
    test::ReplyScript script;
    test::ScriptedSerialPort port(script);
    port.carrier = true;
    EXPECT_FALSE(CDHolding());
    ApriCom(1, QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(CDHolding());
    port.carrier = false;
    EXPECT_FALSE(CDHolding());
}

// Two failures are tried: the scripted port refusing the open, and settings with 1.5 stop bits
// that the parser refuses.
TEST_F(ApriComTest, AFailureIsShownOnceAndOpensTheOptions) {
    ASSERT_TRUE(OpenTextDatabase(QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db")));
    SetLanguage(QStringLiteral("ENG"));
    test::ReplyScript script;
    test::ScriptedSerialPort port(script);
    struct Case {
        bool refuse;
        const char* settings;
        const char* text;
    };
    for (const Case c : {Case{true, "9600,n,8,1",
                              "Cannot open the serial port COM7 (/dev/ttyS6): Permission denied"},
                         Case{false, "9600,n,8,1.5",
                              "Cannot open the serial port COM7 (/dev/ttyS6): settings refused "
                              "\"9600,n,8,1.5\""}}) {
        SCOPED_TRACE(c.settings);
        // Cleared for each case, so that the one-prompt and toolbar checks hold for each failure
        // on its own.
        prompts_.shown.clear();
        PendingRequests.ToolbarCommand.clear();
        port.refuseOpen = c.refuse;
        ApriCom(7, QString::fromLatin1(c.settings));
        EXPECT_FALSE(port.isOpen());
        EXPECT_TRUE(LinkSettings.ComOpenError);
        ASSERT_EQ(prompts_.shown.size(), 1U);
        EXPECT_EQ(prompts_.shown[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::Critical);
        EXPECT_EQ(PendingRequests.ToolbarCommand, QStringLiteral("Options"));
    }
    // The port control keeps the number, and the last settings it took.
    EXPECT_EQ(Comm1.CommPort, 7);
    // The refused "9600,n,8,1.5" text came last, yet Comm1 still holds the earlier "9600,n,8,1".
    EXPECT_EQ(Comm1.Settings, QStringLiteral("9600,n,8,1"));
    // A later success clears the flag.
    port.refuseOpen = false;
    ApriCom(1, QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(LinkSettings.ComOpenError);
}

TEST_F(ApriComTest, OpensAPtyAndRefusesASecondOpenOfIt) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    LinkSettings.ComPort = 4;
    LinkSettings.ComDevice = pty.programSide();
    ApriCom(4, QStringLiteral("9600,n,8,1"));
    ASSERT_TRUE(serialPort().isOpen());
    EXPECT_FALSE(LinkSettings.ComOpenError);

    // Another program holds the device: the port cannot be had.
    serialPort().close();
    // A second QSerialPort holding the pty device makes the next ApriCom fail, which adds one
    // counted message.
    QSerialPort holder(pty.programSide());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << holder.errorString().toStdString();
    ApriCom(4, QStringLiteral("9600,n,8,1"));
    EXPECT_FALSE(serialPort().isOpen());
    EXPECT_TRUE(LinkSettings.ComOpenError);
    EXPECT_EQ(prompts_.messages(), 1);
    EXPECT_EQ(PendingRequests.ToolbarCommand, QStringLiteral("Options"));

    // A missing device fails the same way.
    holder.close();
    PendingRequests.ToolbarCommand.clear();
    // Appending "-missing" gives a path with no device behind it; the failure count goes from 1 to
    // 2.
    LinkSettings.ComDevice = pty.programSide() + QStringLiteral("-missing");
    ApriCom(4, QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(LinkSettings.ComOpenError);
    EXPECT_EQ(prompts_.messages(), 2);
}

// The operator is told which device the number stands for and why it cannot be had.
TEST_F(ApriComTest, TheFailureNamesTheDeviceAndTheReason) {
    ASSERT_TRUE(OpenTextDatabase(QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db")));
    SetLanguage(QStringLiteral("ENG"));
    LinkSettings.ComPort = 17;
    LinkSettings.ComDevice = QStringLiteral("/dev/ttyUSB-pelm-absent");
    ApriCom(17, QStringLiteral("9600,n,8,1"));
    ASSERT_EQ(prompts_.shown.size(), 1U);
    EXPECT_EQ(prompts_.shown[0].text,
              QStringLiteral("Cannot open the serial port COM17 (/dev/ttyUSB-pelm-absent): no such "
                             "device"));
}

// The expected text includes the group that owns the device, read through QFileInfo, so the check
// holds whatever group the system gives ptys.
TEST_F(ApriComTest, APermissionFailureNamesTheGroupThatOwnsTheDevice) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root opens a device whatever its mode";
    }
    ASSERT_TRUE(OpenTextDatabase(QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db")));
    SetLanguage(QStringLiteral("ENG"));
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    QFile device(pty.programSide());
    // Leaving only ReadOther removes every permission for the owner, so a non-root user cannot
    // open the device.
    ASSERT_TRUE(device.setPermissions(QFileDevice::ReadOther));
    LinkSettings.ComPort = 4;
    LinkSettings.ComDevice = pty.programSide();
    ApriCom(4, QStringLiteral("9600,n,8,1"));
    ASSERT_EQ(prompts_.shown.size(), 1U);
    const QString group = QFileInfo(pty.programSide()).group();
    EXPECT_EQ(prompts_.shown[0].text,
              QStringLiteral("Cannot open the serial port COM4 (%1): permission denied. Add your "
                             "user to the group \"%2\" that owns the device, then log in again")
                  .arg(pty.programSide(), group));
}

// Reasons as the real port reports them, in the operator's language.
TEST(SerialOpenReasonTexts, EachFailureInWords) {
    ASSERT_TRUE(OpenTextDatabase(QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db")));
    SetLanguage(QStringLiteral("ENG"));
    const QString dev = QStringLiteral("/dev/null");
    // The last argument is returned as the reason only for UnknownError, as the "odd" check shows;
    // the named errors ignore it.
    EXPECT_EQ(SerialOpenReason(QSerialPort::DeviceNotFoundError, dev, "x"), "no such device");
    EXPECT_EQ(SerialOpenReason(QSerialPort::OpenError, dev, "x"), "in use by another program");
    EXPECT_EQ(SerialOpenReason(QSerialPort::PermissionError, dev, "x"),
              QStringLiteral("permission denied. Add your user to the group \"%1\" that owns "
                             "the device, then log in again")
                  .arg(QFileInfo(dev).group()));
    EXPECT_EQ(SerialOpenReason(QSerialPort::UnknownError, dev, "odd"), "odd");
    // The same error gives the Italian text after the language switch. English is set back so that
    // later tests in the process read English texts.
    SetLanguage(QStringLiteral("ITA"));
    EXPECT_EQ(SerialOpenReason(QSerialPort::DeviceNotFoundError, dev, "x"),
              "dispositivo inesistente");
    SetLanguage(QStringLiteral("ENG"));
}

}  // namespace
}  // namespace pelm
