// A request on a healthy link wakes the program once, for the reply: the request goes to the
// socket or the port as it is written, and the wait ends with the round of events that took
// the reply in. A wake-up of the event loop by the program itself (Qt arming and disarming a
// write notifier, a local loop ended by quit) is a write to its wake-up descriptor, read back
// by the next round of events, so it shows in the read and write calls of this thread, which
// Linux counts in /proc/thread-self/io.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <optional>

#include "base/Clock.h"
#include "base/EventPump.h"
#include "link/LinkReply.h"
#include "link/ModBusQuery.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/TcpLink.h"
#include "state/LinkSettings.h"
#include "support/ModbusPeers.h"
#include "support/NoRequestPauseClock.h"

namespace pelm {
namespace {

constexpr int kConnectWaitMs = 30000;  // only a broken test waits this long
constexpr int kRequests = 40;
// A busy machine adds calls of its own (a reply that comes in more pieces, a round of events
// woken by something else): the count is the least of a few batches, with room for a few such
// calls. A wake-up of the program's own for each request would still add kRequests.
constexpr int kBatches = 3;
constexpr int kMargin = kRequests / 4;

struct SystemCalls {
    qint64 reads = 0;
    qint64 writes = 0;
};

// The read-like and write-like calls this thread made so far; nothing without the counters.
std::optional<SystemCalls> threadCalls() {
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    SystemCalls calls;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("syscr: ")) {
            calls.reads = line.mid(7).toLongLong();
        } else if (line.startsWith("syscw: ")) {
            calls.writes = line.mid(7).toLongLong();
        }
    }
    return calls;
}

// The calls that kRequests reads of 10 registers made beyond the counters' own reading.
std::optional<SystemCalls> callsOfBatch() {
    const std::optional<SystemCalls> idle = threadCalls();
    const std::optional<SystemCalls> before = threadCalls();
    int answered = 0;
    for (int i = 0; i < kRequests; ++i) {
        answered += ModBusQuery(1, 3, 1, 10) ? 1 : 0;
    }
    const std::optional<SystemCalls> after = threadCalls();
    EXPECT_EQ(answered, kRequests);
    if (!idle || !before || !after) {
        return std::nullopt;
    }
    return SystemCalls{after->reads - before->reads - (before->reads - idle->reads),
                       after->writes - before->writes - (before->writes - idle->writes)};
}

// The least calls of a few batches: noise only ever adds calls.
std::optional<SystemCalls> callsOfRequests() {
    std::optional<SystemCalls> least;
    for (int batch = 0; batch < kBatches; ++batch) {
        const std::optional<SystemCalls> calls = callsOfBatch();
        if (!calls) {
            return std::nullopt;
        }
        if (!least) {
            least = calls;
            continue;
        }
        least->reads = std::min(least->reads, calls->reads);
        least->writes = std::min(least->writes, calls->writes);
    }
    return least;
}

// Counts the rounds of events run through the program's event pump (a pause, a look for bytes
// that came), each still a real round, so that the windows go on being served.
class CountingPump final : public EventPump {
  public:
    CountingPump() { setEventPump(this); }
    ~CountingPump() override { setEventPump(nullptr); }
    CountingPump(const CountingPump&) = delete;
    CountingPump& operator=(const CountingPump&) = delete;

    int rounds = 0;

  protected:
    void pump() override {
        ++rounds;
        QCoreApplication::processEvents();
    }
};

// The least rounds of the event pump that kRequests reads of 10 registers ran in a few batches:
// noise only ever adds rounds.
int roundsOfRequests() {
    int least = -1;
    for (int batch = 0; batch < kBatches; ++batch) {
        const CountingPump pump;
        int answered = 0;
        for (int i = 0; i < kRequests; ++i) {
            answered += ModBusQuery(1, 3, 1, 10) ? 1 : 0;
        }
        EXPECT_EQ(answered, kRequests);
        least = least < 0 ? pump.rounds : std::min(least, pump.rounds);
    }
    return least;
}

class LinkWakeUpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!threadCalls()) {
            GTEST_SKIP() << "this system does not count the calls of a thread";
        }
        LinkSettings = LinkSettingsRecord{};
    }
    void TearDown() override {
        serialPort().close();
        static_cast<void>(Close_TCP());
        LinkSettings = LinkSettingsRecord{};
    }

    static void connectTcp(const test::PymodbusSlave& slave) {
        LinkSettings.LinkType = 3;
        ASSERT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), slave.port()), 1);
        ASSERT_EQ(Connect_TCP(), 1);
        ASSERT_TRUE(QTest::qWaitFor([] { return TcpConnected(); }, kConnectWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([] { return ModBusQuery(1, 3, 1, 1); }, kConnectWaitMs));
    }

    static void openSerial(const test::PtyPair& pty) {
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = 1;
        LinkSettings.ComDevice = pty.programSide();
        ApriCom(1, QStringLiteral("9600,n,8,1"));
        ASSERT_FALSE(LinkSettings.ComOpenError);
        ASSERT_TRUE(QTest::qWaitFor([] { return ModBusQuery(1, 3, 1, 1); }, kConnectWaitMs));
    }
};

// The request is one write (a socket's send is not counted), its reply one read, or a few when
// it came in pieces; each wake-up of the program's own would add a write.
TEST_F(LinkWakeUpsTest, ATcpRequestWakesTheProgramOnlyForItsReply) {
    test::PymodbusSlave slave;
    ASSERT_TRUE(slave.startTcp()) << slave.error().toStdString();
    connectTcp(slave);
    if (HasFatalFailure()) {
        return;
    }

    const std::optional<SystemCalls> calls = callsOfRequests();
    ASSERT_TRUE(calls.has_value());
    EXPECT_LE(calls->writes, kRequests + kMargin);
    EXPECT_LE(calls->reads, 2 * kRequests + kMargin);
}

// The serial link's pause before each request is left out here: it is a wait of its own.
TEST_F(LinkWakeUpsTest, ASerialRequestWakesTheProgramOnlyForItsReply) {
    test::PtyPair pty;
    test::LibmodbusSlave slave;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    ASSERT_TRUE(slave.start(pty.peerSide(), 1, {1, 2, 3})) << slave.error().toStdString();
    const test::NoRequestPauseClock noPause;
    openSerial(pty);
    if (HasFatalFailure()) {
        return;
    }

    const std::optional<SystemCalls> calls = callsOfRequests();
    ASSERT_TRUE(calls.has_value());
    EXPECT_LE(calls->writes, kRequests + kMargin);
    EXPECT_LE(calls->reads, 3 * kRequests + kMargin);
}

// A request's wait runs one round of events through the pump, its first look for the reply, and
// then sleeps until the reply wakes it: no round of its own before the request goes out when
// nothing came, none between the wake-up and the read, none for the last look at the link when
// nothing came after the reply. The windows are served in the wait.
TEST_F(LinkWakeUpsTest, ATcpRequestRunsNoRoundOfEventsBesideItsWait) {
    test::PymodbusSlave slave;
    ASSERT_TRUE(slave.startTcp()) << slave.error().toStdString();
    connectTcp(slave);
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_LE(roundsOfRequests(), kRequests + kMargin);
}

// The pause before each serial request lets the window events in: here its own round and the
// clock's, two a request, beside the wait's first look. A hold of an answer (under load the
// peer's answer times spread, and a quick answer is held) sleeps in the clock's wait.
TEST_F(LinkWakeUpsTest, ASerialRequestRunsNoRoundOfEventsBesideItsWaitAndPause) {
    test::PtyPair pty;
    test::LibmodbusSlave slave;
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    ASSERT_TRUE(slave.start(pty.peerSide(), 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
        << slave.error().toStdString();
    const test::NoRequestPauseClock noPause;
    openSerial(pty);
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_LE(roundsOfRequests(), 3 * kRequests + kMargin);
}

// The hold of an answer on the program's own clock sleeps until its end: a look for bytes come
// late, the clock's sleep (one round of events and a local loop ended by its timer) and a look
// again, a few rounds whatever the hold's length, where a sleep that did not sleep would spin.
TEST(LinkHoldOnTheSystemClock, TheHoldOfAnAnswerSleepsItsGapOut) {
    ForgetLinkState(LinkKind::Tcp);
    // Each word of a peer out of step doubles the gap its answers are held: 20, 40, 80 ms.
    for (int i = 0; i < 3; ++i) {
        NoteBytesBeforeRequest(LinkKind::Tcp, Arrived{.bytes = 5}, kSettleGapMaxMs);
    }
    ASSERT_EQ(LinkExtraGapMs(LinkKind::Tcp), 4 * kOutOfStepGapMs);
    const CountingPump pump;
    const auto nothingCame = []() -> std::optional<QByteArray> { return QByteArray(); };
    const qint64 now = clock().monotonicMs();
    const SentRequest read{.address = 1, .function = 3, .count = 1, .reg = 1};
    EXPECT_EQ(
        HoldAnswer(
            LinkKind::Tcp, 7, read, nothingCame, [] { return true; }, now, now, kSettleGapMaxMs),
        7);
    EXPECT_GE(clock().monotonicMs() - now, 4 * kOutOfStepGapMs);
    EXPECT_LE(pump.rounds, 8);
    ForgetLinkState(LinkKind::Tcp);
}

}  // namespace
}  // namespace pelm
