// ModBusQuery against real Modbus slaves: python3-pymodbus and libmodbus on a
// pty pair (RTU), directly and through the simulated VU41 adapter, pymodbus on
// 127.0.0.1 with RTU frames and with ASCII texts.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "link/LinkBuffers.h"
#include "link/ModBusQuery.h"
#include "link/ModbusFrame.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/TcpLink.h"
#include "link/TcpSocket.h"
#include "link/UsbDevice.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "sim/adapter/Vu41SerialBridge.h"
#include "state/LinkSettings.h"
#include "support/LogCapture.h"
#include "support/ModbusPeers.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

constexpr int kConnectWaitMs = 30000;  // only a broken test waits this long

using test::bytesOf;

// One request and what must come back: the first bytes of the reply (without
// the CRC), or a failure with its trace.
struct Step {
    const char* name;
    int address;
    int function;
    int reg;
    int countOrValue;
    QByteArray reply;  // empty: the request fails
    const char* trace = nullptr;
    // A failure that is the controller's normal answer: the debug log writes no error for it.
    const char* noTrace = nullptr;
};

class PeerQueryTest : public ::testing::Test {
  protected:
    void SetUp() override { LinkSettings = LinkSettingsRecord{}; }
    void TearDown() override {
        serialPort().close();
        static_cast<void>(Close_TCP());
        CloseUSB();
        UsbDeviceFound = false;
        adapterHid_.reset();
        LinkSettings = LinkSettingsRecord{};
    }

    // The adapter link, with the simulated adapter passing each request on to
    // the slave over the pty as the real one does over its infrared side.
    void openAdapterBridge(const QString& device) {
        bridge_ = std::make_unique<sim::Vu41SerialBridge>(device);
        ASSERT_TRUE(bridge_->open());
        adapter_.setHandler(bridge_->handler());
        adapter_.timeoutMs = 2000;  // roomy for a loaded machine
        adapterHid_ = std::make_unique<sim::SimVu41Hid>(adapter_);
        LinkSettings.LinkType = 2;
        ASSERT_TRUE(FindTheHid());
    }

    void openSerial(const QString& device) {
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = 1;
        LinkSettings.ComDevice = device;
        ApriCom(1, QStringLiteral("9600,n,8,1"));
        ASSERT_FALSE(LinkSettings.ComOpenError);
        waitUntilServing();
    }

    void connectTcp(quint16 port) {
        LinkSettings.LinkType = 3;
        ASSERT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), port), 1);
        ASSERT_EQ(Connect_TCP(), 1);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return Stato_TCP() == TcpState::Connected; }, kConnectWaitMs));
        waitUntilServing();
    }

    // A slave that has just started may be slow to its first reply on a loaded
    // machine; the steps begin once it answers.
    void waitUntilServing() {
        ASSERT_TRUE(QTest::qWaitFor([] { return ModBusQuery(1, 3, 1, 1); }, kConnectWaitMs));
    }

    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.function == 16) {
                Prepara_Registri(2, 0xABCD, 0x0102);
            }
            const bool ok = ModBusQuery(step.address, step.function, step.reg, step.countOrValue);
            EXPECT_EQ(ok, !step.reply.isEmpty());
            if (ok) {
                EXPECT_EQ(test::rxBytes(static_cast<int>(step.reply.size())), step.reply);
            }
            if (step.trace != nullptr) {
                EXPECT_TRUE(log_.contains(QString::fromLatin1(step.trace)))
                    << log_.all().join('\n').toStdString();
            }
            if (step.noTrace != nullptr) {
                const QString request = QString::fromLatin1(step.noTrace);
                for (const QString& line : log_.all()) {
                    EXPECT_FALSE(line.endsWith(request)) << line.toStdString();
                }
            }
        }
    }

    // Reads and writes that every slave here serves alike, on one register block
    // that starts 00 11 00 22.
    static std::vector<Step> commonSteps(const char* errPrefix) {
        static QByteArray traces[2];
        traces[0] = QByteArray(errPrefix) + "-83 (1.3.1.0)";
        traces[1] = QByteArray(errPrefix) + "-2 (9.3.1.1)";
        return {
            {"read holding", 1, 3, 1, 2, bytesOf({1, 3, 4, 0, 0x11, 0, 0x22})},
            {"read input", 1, 4, 1, 2, bytesOf({1, 4, 4, 0, 0x11, 0, 0x22})},
            {"write one", 1, 6, 3, 0x1234, bytesOf({1, 6, 0, 2, 0x12, 0x34})},
            {"read it back", 1, 4, 3, 1, bytesOf({1, 4, 2, 0x12, 0x34})},
            {"write a negative", 1, 6, 4, -2, bytesOf({1, 6, 0, 3, 0xFF, 0xFE})},
            {"write two", 1, 16, 5, 2, bytesOf({1, 16, 0, 4, 0, 2})},
            {"read them back", 1, 3, 3, 4,
             bytesOf({1, 3, 8, 0x12, 0x34, 0xFF, 0xFE, 0xAB, 0xCD, 0x01, 0x02})},
            {"high register", 1, 4, 8193, 10, bytesOf({1, 4, 20, 0, 0, 0, 0})},
            {"count 0", 1, 3, 1, 0, {}, traces[0].constData()},
            {"absent slave", 9, 3, 1, 1, {}, traces[1].constData()},
        };
    }

    // Through the adapter an absent slave costs the adapter's own time-out and
    // answers a missing reply (-4).
    static std::vector<Step> adapterSteps() {
        std::vector<Step> steps = commonSteps("[USB] Err ");
        steps.back().trace = "[USB] Err -4 (9.3.1.1)";
        return steps;
    }

    test::RecordingPrompts prompts_;
    test::LogCapture log_;
    sim::SimVu41 adapter_;
    std::unique_ptr<sim::Vu41SerialBridge> bridge_;
    std::unique_ptr<sim::SimVu41Hid> adapterHid_;
};

test::PymodbusOptions slaveOptions(const QString& framer = QStringLiteral("rtu")) {
    test::PymodbusOptions options;
    options.framer = framer;
    options.units = {1, 2};
    options.pelmUnits = {2};
    options.status = 0x25;
    options.registers = bytesOf({0, 0x11, 0, 0x22});
    return options;
}

TEST_F(PeerQueryTest, PymodbusRtuOnAPty) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    test::PymodbusSlave slave;
    ASSERT_TRUE(slave.startSerial(pty.peerSide(), slaveOptions())) << slave.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(openSerial(pty.programSide()));

    run(commonSteps("[SER] Err "));
    run({
        {"status byte", 1, 7, 0, 0, bytesOf({1, 7, 0x25})},
        {"Tarv identification", 1, 17, 0, 0, bytesOf({1, 17, 8, 'H', 5, 1, 7, 0, 0, 8, 0xFF})},
        // The Pelm's 8-byte identification reads with "18"; its function-17
        // reply has no byte count and fails on its length, without a wait: the
        // controller's normal answer, which the debug log does not call an error.
        {"Pelm identification", 2, 18, 0, 0, bytesOf({2, 17, 0x88, 5, 0, 0})},
        {"Pelm function 17", 2, 17, 0, 0, {}, nullptr, "(2.17.0.0)"},
        // Silence to the same request is a fault, and is logged.
        {"absent slave's identification", 9, 17, 0, 0, {}, "[SER] Err -2 (9.17.0.0)"},
    });

    // A closed port answers -1 without sending.
    serialPort().close();
    run({{"closed", 1, 3, 1, 1, {}, "[SER] Err -1 (1.3.1.1)"}});
}

TEST_F(PeerQueryTest, LibmodbusRtuOnAPty) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    test::LibmodbusSlave slave;
    ASSERT_TRUE(slave.start(pty.peerSide(), 1, {0x11, 0x22})) << slave.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(openSerial(pty.programSide()));

    run(commonSteps("[SER] Err "));
    run({
        // libmodbus's own identification: its id byte, "on" and its name.
        {"report slave id", 1, 17, 0, 0, bytesOf({1, 17, 10, 0xB4, 0xFF, 'L', 'M', 'B'})},
        {"status byte", 1, 7, 0, 0, {}, "[SER] Err -2 (1.7.0.0)"},  // not served by libmodbus
    });
}

TEST_F(PeerQueryTest, PymodbusThroughTheAdapter) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    test::PymodbusSlave slave;
    ASSERT_TRUE(slave.startSerial(pty.peerSide(), slaveOptions())) << slave.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(openAdapterBridge(pty.programSide()));

    run(adapterSteps());
    run({
        {"status byte", 1, 7, 0, 0, bytesOf({1, 7, 0x25})},
        {"Tarv identification", 1, 17, 0, 0, bytesOf({1, 17, 8, 'H', 5, 1, 7, 0, 0, 8, 0xFF})},
        {"Pelm identification", 2, 18, 0, 0, bytesOf({2, 17, 0x88, 5, 0, 0})},
        {"Pelm function 17", 2, 17, 0, 0, {}, nullptr, "(2.17.0.0)"},
    });
}

TEST_F(PeerQueryTest, LibmodbusThroughTheAdapter) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    test::LibmodbusSlave slave;
    ASSERT_TRUE(slave.start(pty.peerSide(), 1, {0x11, 0x22})) << slave.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(openAdapterBridge(pty.programSide()));

    run(adapterSteps());
    run({
        {"report slave id", 1, 17, 0, 0, bytesOf({1, 17, 10, 0xB4, 0xFF, 'L', 'M', 'B'})},
        {"status byte", 1, 7, 0, 0, {}, "[USB] Err -4 (1.7.0.0)"},
    });
}

TEST_F(PeerQueryTest, PymodbusRtuOverTcp) {
    test::PymodbusSlave slave;
    ASSERT_TRUE(slave.startTcp(slaveOptions())) << slave.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(connectTcp(slave.port()));

    std::vector<Step> steps = commonSteps("[TCP] Err ");
    steps.pop_back();  // an absent slave costs the TCP time-out; the scripted tests have it
    run(steps);
    run({
        {"status byte", 1, 7, 0, 0, bytesOf({1, 7, 0x25})},
        {"Tarv identification", 1, 17, 0, 0, bytesOf({1, 17, 8, 'H', 5, 1, 7, 0, 0, 8, 0xFF})},
        {"Pelm identification", 2, 18, 0, 0, bytesOf({2, 17, 0x88, 5, 0, 0})},
    });

    // The reply to a request sent behind the link's back is stale by the next request.
    QSignalSpy arrived(&tcpSocket(), &TcpSocket::readyRead);
    ASSERT_TRUE(tcpSocket().write(bytesOf({1, 3, 0, 0, 0, 1, 0x84, 0x0A})));
    ASSERT_TRUE(arrived.wait(kConnectWaitMs));
    run({{"after stale bytes", 1, 4, 1, 1, bytesOf({1, 4, 2, 0, 0x11})}});
}

TEST_F(PeerQueryTest, PymodbusAsciiOverTcp) {
    test::PymodbusSlave slave;
    ASSERT_TRUE(slave.startTcp(slaveOptions(QStringLiteral("ascii"))))
        << slave.error().toStdString();
    LinkSettings.ServerMode = true;
    ASSERT_NO_FATAL_FAILURE(connectTcp(slave.port()));

    std::vector<Step> steps = commonSteps("[TCP] Err ");
    steps.pop_back();
    run(steps);
    run({
        {"status byte", 1, 7, 0, 0, bytesOf({1, 7, 0x25})},
        {"Pelm identification", 2, 18, 0, 0, bytesOf({2, 17, 0x88, 5, 0, 0})},
    });
}

}  // namespace
}  // namespace pelm
