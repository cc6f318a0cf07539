// The identification of every family against the simulated controllers, over a real TCP
// connection on 127.0.0.1 and over a pty, on virtual time: the link judges each reply on its
// last byte, so the virtual clock moves only by the serial pause before each request. A
// watchdog moves the clock on when a wait goes on in real time, so that a link that waits for
// more than a whole frame fails here instead of hanging.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "link/LinkBuffers.h"
#include "link/QueryResult.h"
#include "link/SerialPort.h"
#include "link/SerialTransaction.h"
#include "link/TcpLink.h"
#include "link/TcpTransaction.h"
#include "sim/SimEngine.h"
#include "sim/SimPty.h"
#include "sim/SimTcpServer.h"
#include "support/ControllerSpecs.h"
#include "support/FakeClock.h"

namespace pelm {
namespace {

using sim::Family;
using test::spec;

constexpr int kDeadlineMs = 10000;

struct FamilyCase {
    const char* name;
    sim::ControllerSpec spec;
    int16_t to17;  // function 17's result
    int16_t to18;  // function 18's result; 0 when the program never sends it
};

const FamilyCase kFamilies[] = {
    {"Pelm", spec(Family::Pelm, 1, 7, 0, 0, 8), QueryResult::WrongLength, 8},
    {"Pelm variant 2", spec(Family::Pelm, 4, 8, 1, 3, 12), QueryResult::WrongLength, 8},
    {"Tarv", spec(Family::Tarv, 10, 5, 0, 0, 16), 12, 0},
    {"Nesk", spec(Family::Nesk, 14, 6, 0, 0, 14), 12, 0},
};

class SimIdentification : public ::testing::Test {
  protected:
    void SetUp() override {
        AsciiMode = false;
        for (int i = 0; i < static_cast<int>(std::size(kFamilies)); ++i) {
            ASSERT_NE(engine_.add(i + 1, kFamilies[i].spec), nullptr);
        }
        // Only a link that waits on for bytes that never come lets this fire.
        watchdog_.setInterval(1000);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            clock_.advance(60000);
            ++watchdogFired_;
        });
        watchdog_.start();
    }

    // Each family at its address answers 17, and "18" where the program sends it; the silent
    // address 9 still fails after its time-out.
    template <typename Query>
    void identifyAll(Query query, qint64 pausePerRequest) {
        for (int i = 0; i < static_cast<int>(std::size(kFamilies)); ++i) {
            const FamilyCase& c = kFamilies[i];
            SCOPED_TRACE(c.name);
            const auto address = static_cast<uint8_t>(i + 1);
            const qint64 before = clock_.monotonicMs();
            EXPECT_EQ(query(address, 17), c.to17);
            EXPECT_EQ(clock_.monotonicMs() - before, pausePerRequest);
            if (c.to18 != 0) {
                EXPECT_EQ(query(address, 18), c.to18);
                EXPECT_EQ(RxBuf[0], address);
                EXPECT_EQ(clock_.monotonicMs() - before, 2 * pausePerRequest);
            }
        }
        EXPECT_EQ(watchdogFired_, 0);
        EXPECT_EQ(query(9, 17), QueryResult::TimedOut);
    }

    test::FakeClock clock_;
    sim::SimEngine engine_;
    QTimer watchdog_;
    int watchdogFired_ = 0;
};

TEST_F(SimIdentification, OverTcpNoReplyOfAHealthyControllerIsWaitedOut) {
    sim::SimTcpServer server(engine_);
    ASSERT_TRUE(server.listen());
    ASSERT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), server.port()), 1);
    ASSERT_EQ(Connect_TCP(), 1);
    QElapsedTimer waited;
    waited.start();
    while (Stato_TCP() != TcpState::Connected && waited.elapsed() < kDeadlineMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_EQ(Stato_TCP(), TcpState::Connected);
    identifyAll(
        [](uint8_t address, uint8_t function) {
            // The absent slot's wait is shortened to keep the test short.
            return Modbus_TCP(address, function, 0, 0, address == 9 ? 400 : 4000);
        },
        0);
    static_cast<void>(Close_TCP());
}

TEST_F(SimIdentification, OverAPtyNoReplyOfAHealthyControllerIsWaitedOut) {
    sim::SimPty pty(engine_);
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    QString error;
    ASSERT_TRUE(serialPort().open(pty.path(), {}, &error)) << error.toStdString();
    identifyAll([](uint8_t address,
                   uint8_t function) { return Modbus_Seriale(address, function, 0, 0, 400); },
                15);
    serialPort().close();
}

}  // namespace
}  // namespace pelm
