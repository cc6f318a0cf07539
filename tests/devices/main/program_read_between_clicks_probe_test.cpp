// Probes: the same word chosen twice with nothing of the operator's between is one word. The
// reads the program raises on its own as its poll runs (the Pelm step counters when the step
// states change, the step times once a minute) are no ask of the operator's either.

#include <gtest/gtest.h>

#include <QAction>
#include <QStringList>
#include <QTimer>

#include "base/DeviceJob.h"
#include "base/WindowRequests.h"

#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

class ProgramReadBetweenClicks : public ::testing::Test {
  protected:
    ~ProgramReadBetweenClicks() override {
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

int LocksWritten(const SimInstallation& installation) {
    int n = 0;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 && r.reg == PelmRegister::KeypadLock && r.count == 1) {
            ++n;
        }
    }
    return n;
}

// A Pelm on line. Lock is chosen inside the first wait of a pass's poll; that poll, as it
// reads the measure block, raises its own step counter read (the step states read differ from
// those shown). Inside a later wait of the same poll, Lock is chosen again, before the first is
// served, with nothing else asked by the operator between: the program's own read is no ask of
// his and does not part the two clicks, so the Lock reaches the controller once.
TEST_F(ProgramReadBetweenClicks, AWordChosenTwiceWithOnlyThePollsOwnReadsBetweenIsOne) {
    SimInstallation installation;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    sim::SimController* pelm = InstrumentAt(installation, 1, sim::Family::Pelm, 2);
    ASSERT_NE(pelm, nullptr);
    SlotOneCurrentAndOnLine();
    CurrentInstrument.StepCount = 12;
    static_cast<void>(MainWindow());
    installation.engine.clearRequests();

    QAction* lock = MainWindow().toolbarButton(QStringLiteral("Lock"));
    ASSERT_NE(lock, nullptr);
    // The first click in the first wait; the second in the first wait after the poll raised its
    // step counter read.
    int clicks = 0;
    bool scheduled = false;
    bool secondInsideAJob = false;
    bool enabledAtSecond = false;
    uint64_t wordOrder = 0;
    uint64_t countersOrder = 0;
    const QMetaObject::Connection hook = QObject::connect(
        &installation.engine, &sim::SimEngine::requestHandled, &installation.engine,
        [&](const sim::SimRequest&) {
            if (scheduled || clicks >= 2) {
                return;
            }
            if (clicks == 1 && !(PendingRequests.StepCounters &&
                                 RequestPostedOrder(PendingRequests.StepCounters) > wordOrder)) {
                return;
            }
            scheduled = true;
            QTimer::singleShot(0, [&] {
                scheduled = false;
                if (clicks == 0) {
                    lock->trigger();
                    wordOrder = RequestPostedOrder(PendingRequests.ToolbarCommand);
                } else {
                    secondInsideAJob = DeviceJob::Running();
                    enabledAtSecond = lock->isEnabled();
                    countersOrder = RequestPostedOrder(PendingRequests.StepCounters);
                    lock->trigger();
                }
                ++clicks;
            });
        });
    LoopTimes = {};
    EXPECT_TRUE(MainLoopPass());
    QObject::disconnect(hook);
    ASSERT_EQ(clicks, 2);
    ASSERT_TRUE(secondInsideAJob);
    ASSERT_TRUE(enabledAtSecond);
    ASSERT_GT(wordOrder, 0U);
    ASSERT_GT(countersOrder, wordOrder);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(LocksWritten(installation), 1);
}

// Held, the same road with the second click right after the first (inside the same wait): one.
TEST_F(ProgramReadBetweenClicks, AWordChosenTwiceInOneWaitIsOne) {
    SimInstallation installation;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    sim::SimController* pelm = InstrumentAt(installation, 1, sim::Family::Pelm, 2);
    ASSERT_NE(pelm, nullptr);
    SlotOneCurrentAndOnLine();
    CurrentInstrument.StepCount = 12;
    static_cast<void>(MainWindow());
    installation.engine.clearRequests();

    QAction* lock = MainWindow().toolbarButton(QStringLiteral("Lock"));
    ASSERT_NE(lock, nullptr);
    const bool inside = PassWithTheOperator(installation, [lock] {
        lock->trigger();
        lock->trigger();
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(LocksWritten(installation), 1);
}

}  // namespace
}  // namespace pelm::test
