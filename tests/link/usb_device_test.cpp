/*
 * Tests how the VU41 HID adapter is found, opened and closed, and how the link behaves without
 * one. Most tests use UsbFixture's simulated HID layer (hid), simulated adapter and fake clock;
 * others use the hidapi device and the socket device that reaches a simulator server. FindTheHid
 * picks the interface by vendor and product id, opens it and sets UsbDeviceFound. The read and
 * write functions return at once when no adapter is open. Globals such as UsbSeq, UsbDeviceFound,
 * the chosen HID device and LinkSettings are set by hand and put back, since later tests read
 * them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "UsbFixture.h"
#include "link/HidApiDevice.h"
#include "link/HidSocketDevice.h"
#include "sim/adapter/Vu41SocketServer.h"
#include "state/ControllerIdentity.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using test::UsbFixture;

class UsbDevice : public UsbFixture {};

TEST_F(UsbDevice, FindsTheAdapterByItsIdsAmongOtherInterfaces) {
    struct Case {
        const char* name;
        std::vector<HidDeviceInfo> interfaces;
        bool adapterOpens;
        bool found;
        std::vector<QString> opened;
    };
    const QString adapterPath = sim::SimVu41Hid::kAdapterPath;
    const HidDeviceInfo adapterInfo{adapterPath, 0x0483, 0x5750, {}};
    const HidDeviceInfo keyboard{QStringLiteral("kbd"), 0x046D, 0xC31C, {}};
    const HidDeviceInfo sibling{QStringLiteral("sibling"), 0x0483, 0x5751, {}};
    // Only vendor and product id together pick the adapter: the sibling shares the vendor and is
    // passed over, and an adapter whose open fails is tried but not counted as found.
    const std::vector<Case> cases = {
        {"no HID interface at all", {}, true, false, {}},
        {"adapter third", {keyboard, sibling, adapterInfo}, true, true, {adapterPath}},
        {"same vendor, other product", {keyboard, sibling}, true, false, {}},
        {"adapter that cannot be opened", {keyboard, adapterInfo}, false, false, {adapterPath}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hid.interfaces = c.interfaces;
        hid.adapterOpens = c.adapterOpens;
        hid.opened.clear();
        // Set to the opposite of the expected result, so the check below proves that FindTheHid
        // wrote it.
        UsbDeviceFound = !c.found;
        EXPECT_EQ(FindTheHid(), c.found);
        EXPECT_EQ(UsbDeviceFound, c.found);
        EXPECT_EQ(UsbAdapterOpen(), c.found);
        EXPECT_EQ(hid.opened, c.opened);
        EXPECT_TRUE(CloseUSB());
    }
}

// The controllers behind the adapter are reached through the adapter found: values read through
// one adapter are known as read through it, so that another adapter (another installation) in
// its place is seen. An adapter is known by its serial number, or by its path without one.
TEST_F(UsbDevice, TheAdapterLinkIsKnownByTheAdapterFound) {
    const QString path = sim::SimVu41Hid::kAdapterPath;
    const auto identityWith = [&path, this](const QString& serial) {
        hid.interfaces = {{path, kAdapterVendorId, kAdapterProductId, serial}};
        EXPECT_TRUE(FindTheHid());
        return CurrentController();
    };
    // Only EXPECT checks come before the restore at the end, so the saved globals are always put
    // back.
    const LinkSettingsRecord savedLink = LinkSettings;
    const CurrentInstrumentRecord savedCurrent = CurrentInstrument;
    LinkSettings.LinkType = 2;
    CurrentInstrument.Slot = 1;
    const ControllerIdentity first = identityWith(QStringLiteral("VU41-0001"));
    EXPECT_FALSE(first.LinkAddress.isEmpty());
    EXPECT_EQ(identityWith(QStringLiteral("VU41-0001")), first) << "the same adapter found again";
    EXPECT_NE(identityWith(QStringLiteral("VU41-0002")), first) << "another adapter in its place";
    const ControllerIdentity noSerial = identityWith(QString());
    EXPECT_TRUE(noSerial.LinkAddress.contains(path)) << noSerial.LinkAddress.toStdString();
    EXPECT_NE(noSerial, first);
    EXPECT_TRUE(CloseUSB());
    EXPECT_NE(CurrentController(), noSerial) << "no adapter open";
    LinkSettings = savedLink;
    CurrentInstrument = savedCurrent;
}

TEST_F(UsbDevice, SearchesAndClosingsAreLogged) {
    hid.interfaces.clear();
    EXPECT_FALSE(FindTheHid());
    hid.interfaces = {{sim::SimVu41Hid::kAdapterPath, 0x0483, 0x5750, {}}};
    EXPECT_TRUE(FindTheHid());
    CloseUSB();
    // Each search logs its name and then its result; CloseUSB logs only its name.
    EXPECT_EQ(logLines(), (QStringList{"[FindTheHid]", "[FindTheHid]= False", "[FindTheHid]",
                                       "[FindTheHid]= True", "[CloseUSB]"}));
}

TEST_F(UsbDevice, WithoutAnAdapterEverythingFailsAtOnce) {
    hid.interfaces.clear();
    ASSERT_FALSE(FindTheHid());
    const qint64 t0 = fakeClock.monotonicMs();
    int32_t count = 64;
    // count comes back 0: nothing was written.
    WriteReport(count, UsbReport{0x01});
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(ReadReport());
    Send_USB(2, bytes("ab"));
    EXPECT_EQ(Read_USB(), 0);
    EXPECT_EQ(fakeClock.monotonicMs(), t0) << "no wait without an adapter";
    EXPECT_FALSE(Status_USB());
    EXPECT_TRUE(hid.written.empty());
    EXPECT_EQ(logLines().back(), QStringLiteral("[Status_USB]= False"));
}

TEST_F(UsbDevice, ClosingTwiceAndWritingAfterwards) {
    ASSERT_TRUE(FindTheHid());
    EXPECT_TRUE(CloseUSB());
    EXPECT_TRUE(CloseUSB());
    EXPECT_FALSE(UsbAdapterOpen());
    int32_t count = 64;
    WriteReport(count, UsbReport{0x01});
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(hid.written.empty());
}

TEST_F(UsbDevice, ReadStartedAfterATimeOutTakesTheLateReport) {
    ASSERT_TRUE(FindTheHid());
    // The first read times out on an empty queue; the report that arrives later is kept for the
    // next read, which copies it into UsbInReport.
    EXPECT_FALSE(ReadReport());
    UsbReport late{0x07, 3, 0, 9};
    adapter.pushInput(late);
    ASSERT_TRUE(ReadReport());
    EXPECT_EQ(UsbInReport, late);
}

TEST_F(UsbDevice, CloseIsHeldOffWhileAReadWaits) {
    ASSERT_TRUE(FindTheHid());
    bool openDuringWait = false;
    // Runs only when ReadReport's wait processes events: it tries to close mid-read, then supplies
    // the report the read is waiting for, and the close leaves the adapter open.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            CloseUSB();
            openDuringWait = UsbAdapterOpen();
            adapter.pushInput(UsbReport{0x07});
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(ReadReport());
    EXPECT_TRUE(openDuringWait);
}

TEST(HidApiDevice, NothingOpenNothingMoves) {
    HidApiDevice device;
    // This is the real hidapi layer: the list may be empty, but any entry has a path.
    for (const HidDeviceInfo& info : device.enumerate()) {
        EXPECT_FALSE(info.path.isEmpty());
    }
    EXPECT_FALSE(device.open(QStringLiteral("/nonexistent/hidraw")));
    EXPECT_FALSE(device.isOpen());
    uint8_t report[64] = {0x01};
    EXPECT_EQ(device.write(report, sizeof report), -1);
    EXPECT_EQ(device.read(report, sizeof report, 10), -1);
    device.close();
}

// The demo's way to the simulated adapter: its reports over a local socket.
TEST(HidSocketDevice, CarriesTheReportProtocolToTheSimulator) {
    test::TempDir dir;
    // Each block is answered by itself repeated 40 times, so the 4-byte request gives 160 bytes.
    sim::SimVu41 adapter([](const QByteArray& block, int) { return block.repeated(40); });
    sim::Vu41SocketServer server(adapter);
    ASSERT_TRUE(server.listen(dir.file(QStringLiteral("vu41"))));
    HidSocketDevice device(server.path());
    setHidDevice(&device);
    UsbSeq = 0;
    ASSERT_TRUE(FindTheHid());
    const QByteArray request("abcd");
    Send_USB(4, {reinterpret_cast<const uint8_t*>(request.constData()), 4});
    EXPECT_EQ(Read_USB(), 160);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(UsbReplyBuf.data()), 160),
              request.repeated(40));
    EXPECT_TRUE(Status_USB());
    EXPECT_EQ(UsbAdapterStatus.Cmd3Value, 1000);
    CloseUSB();
    EXPECT_FALSE(UsbAdapterOpen());

    HidSocketDevice absent(dir.file(QStringLiteral("none")));
    setHidDevice(&absent);
    EXPECT_FALSE(FindTheHid());
    // The device is local to this test, so the pointer is cleared before the device is destroyed,
    // and UsbDeviceFound goes back to false for later tests.
    setHidDevice(nullptr);
    UsbDeviceFound = false;
}

}  // namespace
}  // namespace pelm
