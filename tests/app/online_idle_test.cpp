// The main loop on its own timer and the system clock, on line over TCP to a Pelm that
// pelm-sim simulates in a process of its own: the fast poll keeps the link's half-second period
// and the program sleeps in between.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include "base/Clock.h"
#include "core/MainLoop.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "state/TickFlags.h"
#include "support/ModbusPeers.h"
#include "support/SimInstallation.h"

namespace pelm {
namespace {

// Generous: only a broken connection waits this long. Going on line to a Pelm over TCP takes
// about 5 s, as its identification waits out the 4 s time-out of function 17.
constexpr int kOnlineDeadlineMs = 30000;
constexpr int kRunMs = 3000;

// Processor time of this process (user and system, every thread), in milliseconds.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Lets the program run for ms of wall time: the test itself sleeps in an event loop.
void RunFor(int ms) {
    QEventLoop run;
    QTimer::singleShot(ms, &run, &QEventLoop::quit);
    run.exec();
}

// Lets the program run until it is on line, looking four times a second.
bool RunUntilOnline() {
    QElapsedTimer waited;
    waited.start();
    while (!CurrentInstrument.Online && waited.elapsed() < kOnlineDeadlineMs) {
        RunFor(250);
    }
    return CurrentInstrument.Online;
}

class OnlineIdle : public ::testing::Test {
  protected:
    OnlineIdle() { ResetLoop(); }
    ~OnlineIdle() override { ResetLoop(); }

    static void ResetLoop() {
        LoopTimes = {};
        TickFlags = {};
        InitialConnectionDone = true;
    }
};

TEST_F(OnlineIdle, PollsKeepTheTcpPeriodAndTheProgramSleepsBetween) {
    test::PeerProcess sim;
    ASSERT_TRUE(sim.start(QStringLiteral(PELM_TEST_BINARY_DIR "/pelm-sim"),
                          {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--slave"),
                           QStringLiteral("1:pelm:2")},
                          QStringLiteral("READY")))
        << sim.error().toStdString();
    test::InstallationRecords records;
    test::RecordingPrompts prompts;
    test::InstallationRecords::enable(1, QStringLiteral("Main board"));
    LinkSettings.TcpPort = sim.readyValue().section(QLatin1Char(' '), 0, 0).toUShort();
    ASSERT_NE(LinkSettings.TcpPort, 0);
    InitialConnectionDone = false;

    // The loop's first pass makes the automatic connection.
    MainLoop loop;
    loop.start();
    ASSERT_TRUE(RunUntilOnline()) << prompts.shown.size() << " prompts";
    // The scan that put the program on line counts as the slow task's rescan, which comes
    // again in 10 s: its Pelm identification would hold the loop for 4 s in the window.
    LoopTimes.Last10s = clock().monotonicMs();

    const MainLoopCounters before = mainLoopCounters();
    const double cpuBefore = CpuMs();
    QElapsedTimer wall;
    wall.start();
    RunFor(kRunMs);
    const double cpuMs = CpuMs() - cpuBefore;
    const qint64 wallMs = wall.elapsed();
    loop.stop();

    const MainLoopCounters& after = mainLoopCounters();
    const int64_t polls = after.fastPolls - before.fastPolls;
    // Six polls in 3 s at 500 ms; a loaded machine may delay the timer but never adds polls.
    EXPECT_GE(polls, 3);
    EXPECT_LE(polls, 2 + wallMs / 500);
    EXPECT_GT(after.passes - before.passes, polls);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(prompts.messages(), 0);
    // Nearly idle: the 20 ms passes and the polls cost a small share of the wall time, even
    // with the sanitizers (the idle figure itself is measured by the benchmark).
    EXPECT_LT(cpuMs, 0.3 * static_cast<double>(wallMs))
        << cpuMs << " ms of processor time in " << wallMs << " ms";
}

}  // namespace
}  // namespace pelm
