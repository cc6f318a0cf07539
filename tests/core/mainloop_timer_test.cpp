#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/LoopFixture.h"
#include "core/MainLoop.h"

namespace pelm {
namespace {

// The loop driven by its real timer on the system clock: no pass runs inside a wait of another
// pass, and polls keep the link's period.
class MainLoopTimer : public test::LoopFixture {
  protected:
    MainLoopTimer() {
        setClock(nullptr);
        UseInstrument(1, 1);
        // A device transaction that waits 100 ms while window events are processed.
        rec_.ops.LeggoDev_Ciclo = [this] {
            rec_.record(QStringLiteral("LeggoDev_Ciclo"));
            const int64_t passes = mainLoopCounters().passes;
            QEventLoop wait;
            QTimer::singleShot(100, &wait, &QEventLoop::quit);
            wait.exec();
            passesDuringWaits += mainLoopCounters().passes - passes;
        };
    }

    int64_t passesDuringWaits = 0;
};

TEST_F(MainLoopTimer, PassesNeverNestAndPollsKeepThePeriod) {
    // Real window events, so that the timer's shots reach the loop.
    setEventPump(nullptr);
    const MainLoopCounters before = mainLoopCounters();
    MainLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    loop.start();
    QEventLoop run;
    QTimer::singleShot(700, &run, &QEventLoop::quit);
    run.exec();
    loop.stop();
    const qint64 ms = elapsed.elapsed();

    const MainLoopCounters& after = mainLoopCounters();
    EXPECT_GE(after.passes - before.passes, 3);
    EXPECT_EQ(passesDuringWaits, 0);
    const auto polls = rec_.trace.count(QStringLiteral("LeggoDev_Ciclo"));
    EXPECT_GE(polls, 1);
    EXPECT_LE(polls, 1 + ms / 500);
    EXPECT_EQ(after.fastPolls - before.fastPolls, polls);
}

// Off line the passes only serve what the windows post: the timer slows down until the
// instrument is on line again.
TEST_F(MainLoopTimer, OffLineThePassesComeAtTheSlowerInterval) {
    setEventPump(nullptr);
    MainLoop loop;
    const auto runOnePass = [] {
        const int64_t passes = mainLoopCounters().passes;
        while (mainLoopCounters().passes == passes) {
            QEventLoop run;
            QTimer::singleShot(50, &run, &QEventLoop::quit);
            run.exec();
        }
    };
    loop.start();
    runOnePass();
    EXPECT_EQ(loop.intervalMs(), MainLoop::kIntervalMs);

    CurrentInstrument.Online = false;
    runOnePass();
    EXPECT_EQ(loop.intervalMs(), MainLoop::kOfflineIntervalMs);

    CurrentInstrument.Online = true;
    runOnePass();
    EXPECT_EQ(loop.intervalMs(), MainLoop::kIntervalMs);
    loop.stop();
}

}  // namespace
}  // namespace pelm
