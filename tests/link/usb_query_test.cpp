// ModBusQuery over the VU41 adapter link, with the simulated adapter passing
// each request to the simulated controllers.
#include <gtest/gtest.h>

#include "UsbFixture.h"
#include "link/HidSocketDevice.h"
#include "link/LinkBuffers.h"
#include "link/ModBusQuery.h"
#include "link/SecretRequest.h"
#include "modem/LinkBufferProbe.h"
#include "sim/SimEngine.h"
#include "state/LinkSettings.h"
#include "support/ModbusPeers.h"
#include "support/ScriptedSlave.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using test::bytesOf;

class UsbQuery : public test::UsbFixture {
  protected:
    void SetUp() override {
        LinkSettings = LinkSettingsRecord{};
        LinkSettings.LinkType = 2;
        sim::ControllerSpec tarv;
        tarv.family = sim::Family::Tarv;
        tarv.model = 10;
        tarv.steps = 16;
        tarv.swRevision = 5;
        ASSERT_NE(engine.add(1, sim::ControllerSpec{}), nullptr);
        ASSERT_NE(engine.add(2, tarv), nullptr);
        adapter.setHandler(sim::controllersBehind(engine));
        ASSERT_TRUE(FindTheHid());
    }
    void TearDown() override { LinkSettings = LinkSettingsRecord{}; }

    sim::SimEngine engine;
};

TEST_F(UsbQuery, IdentifiesAndReadsThroughTheAdapter) {
    ASSERT_TRUE(ModBusQuery(2, 17, 0, 0));
    EXPECT_EQ(test::rxBytes(10), bytesOf({2, 0x11, 7, 0x48, 5, 1, 1, 0, 0, 0x10}));
    ASSERT_TRUE(ModBusQuery(1, 18, 0, 0));
    EXPECT_EQ(test::rxBytes(2), bytesOf({1, 0x11}));
    ASSERT_TRUE(ModBusQuery(1, 7, 0, 0));
    EXPECT_EQ(engine.traces().size(), 3);
    EXPECT_EQ(adapter.blocks.size(), 3U);
    EXPECT_TRUE(logLines().filter(QStringLiteral("[USB] Err")).isEmpty());
}

TEST_F(UsbQuery, FailuresAreTracedWithTheAdapterCodes) {
    const qint64 t0 = fakeClock.monotonicMs();
    EXPECT_FALSE(ModBusQuery(9, 4, 1, 1));  // nobody at 9: the adapter's own time-out
    EXPECT_EQ(fakeClock.monotonicMs() - t0, adapter.timeoutMs);
    EXPECT_FALSE(ModBusQuery(1, 5, 1, 1));  // a function the builder refuses

    CloseUSB();
    UsbDeviceFound = false;
    const qint64 t1 = fakeClock.monotonicMs();
    EXPECT_FALSE(ModBusQuery(1, 7, 0, 0));
    EXPECT_EQ(fakeClock.monotonicMs(), t1) << "no adapter: no wait";
    EXPECT_EQ(logLines().filter(QStringLiteral("[USB] Err")),
              (QStringList{"[USB] Err -4 (9.4.1.1)", "[USB] Err -6 (1.5.1.1)",
                           "[USB] Err -1 (1.7.0.0)"}));
}

// An access code read over the adapter passes through the reply the adapter puts together
// (UsbReplyBuf) and its last input report before it reaches RxBuf: the wipe after the secret
// request clears them all, and the probe looks at them all.
TEST_F(UsbQuery, ASecretLeavesNothingInTheAdaptersBuffers) {
    constexpr int kCode = 0x4D2A;
    engine.controller(2)->parameters().set(15, 0, 3, kCode);
    ASSERT_TRUE(ModBusQuery(2, 6, 0x5000, 15));
    ASSERT_TRUE(ModBusQuery(2, 6, 0x5002, 3));
    {
        const SecretRequest secret;
        ASSERT_TRUE(ModBusQuery(2, 4, 0x5004, 1));
        ASSERT_EQ(test::rxBytes(5), bytesOf({2, 4, 2, 0x4D, 0x2A}));
        ASSERT_TRUE(test::LinkBuffersHold(QByteArray("\x04\x02\x4D\x2A", 4)));
    }
    EXPECT_FALSE(test::LinkBuffersHold(QByteArray("\x04\x02\x4D\x2A", 4)));
    EXPECT_TRUE(test::LinkBuffersWiped());
}

TEST_F(UsbQuery, ModemOrServerSettingsStillFrameRtu) {
    for (const bool modem : {true, false}) {
        LinkSettings.ModemMode = modem;
        LinkSettings.ServerMode = !modem;
        ASSERT_TRUE(ModBusQuery(1, 7, 0, 0));
        EXPECT_NE(adapter.blocks.back().at(0), ':');
    }
}

// The demo's way: the simulator process serves the adapter on a local socket.
TEST(UsbSimulatorProcess, ReachesTheControllersBehindTheSimulatedAdapter) {
    test::TempDir dir;
    const QString socket = dir.file(QStringLiteral("vu41"));
    test::PeerProcess simulator;
    ASSERT_TRUE(simulator.start(QStringLiteral(PELM_TEST_BINARY_DIR "/pelm-sim"),
                                {QStringLiteral("--vu41"), socket, QStringLiteral("--demo")},
                                QStringLiteral("READY")))
        << simulator.error().toStdString();
    HidSocketDevice device(socket);
    setHidDevice(&device);
    LinkSettings = LinkSettingsRecord{};
    LinkSettings.LinkType = 2;
    UsbSeq = 0;
    ASSERT_TRUE(FindTheHid());
    EXPECT_TRUE(ModBusQuery(2, 17, 0, 0));
    EXPECT_EQ(test::rxBytes(4), bytesOf({2, 0x11, 7, 0x48}));
    EXPECT_TRUE(ModBusQuery(1, 18, 0, 0));
    EXPECT_TRUE(Status_USB());
    CloseUSB();
    UsbDeviceFound = false;
    setHidDevice(nullptr);
    LinkSettings = LinkSettingsRecord{};
}

}  // namespace
}  // namespace pelm
