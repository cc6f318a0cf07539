// Exit chosen while a pass of the main loop waits for a controller that has fallen silent (no
// exception reply: nothing at all, as when the cable behind a TCP adapter is pulled). The pass
// is asked to end with the program's end: it sends no request after the one it waits for, so
// that the operator waits no longer than one link time-out, and the program then ends.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTimer>

#include <functional>
#include <vector>

#include "base/Clock.h"
#include "core/EndProcess.h"
#include "core/MainLoop.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

// The ticks of the periods given are due at the next pass; the others have just been set.
void TicksDue(bool fast, bool slow) {
    const int64_t now = clock().monotonicMs();
    LoopTimes.TicksStarted = true;
    for (int64_t* last :
         {&LoopTimes.Last250ms, &LoopTimes.Last500ms, &LoopTimes.Last1s, &LoopTimes.Last5s}) {
        *last = fast ? now - 5000 : now;
    }
    for (int64_t* last : {&LoopTimes.Last10s, &LoopTimes.Last60s}) {
        *last = slow ? now - 60000 : now;
    }
}

struct SilentPass {
    const char* name;
    sim::Family family;
    int controllers;  // enabled slots 1..n, each with a controller of the family
    bool fast;        // the family poll cycle is due
    bool slow;        // the slow task (the silent rescan) is due
    int picked = 0;   // the slot picked in the instrument list before the pass; 0: none
};

class ExitDuringASilentPass : public ::testing::Test {
  protected:
    ~ExitDuringASilentPass() override {
        setProcessEnd({});
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(ExitDuringASilentPass, EndsTheProgramWithinOneLinkTimeOut) {
    const std::vector<SilentPass> passes{
        {"a Tarv's poll cycle", sim::Family::Tarv, 1, true, false},
        {"a Nesk's poll cycle", sim::Family::Nesk, 1, true, false},
        {"a Pelm's poll cycle", sim::Family::Pelm, 1, true, false},
        {"the rescan of four Tarv", sim::Family::Tarv, 4, false, true},
        {"going on line to a Pelm picked in the list", sim::Family::Pelm, 2, false, false, 2},
    };
    for (const SilentPass& p : passes) {
        SCOPED_TRACE(p.name);
        SimInstallation installation;
        std::vector<sim::SimController*> controllers;
        for (int slot = 1; slot <= p.controllers; ++slot) {
            controllers.push_back(InstrumentAt(installation, slot, p.family));
            ASSERT_NE(controllers.back(), nullptr);
        }
        SlotOneCurrentAndOnLine();
        static_cast<void>(MainWindow());
        int ended = 0;
        setProcessEnd([&ended](int) { ++ended; });
        for (sim::SimController* c : controllers) {
            c->addFault(sim::Fault::silence());
        }
        installation.engine.clearRequests();
        if (p.picked != 0) {
            MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
            MainEvents(MainWindow())->InstList_Click(p.picked - 1);
        }

        qsizetype askedAt = -1;
        const QMetaObject::Connection hook = QObject::connect(
            &installation.engine, &sim::SimEngine::requestHandled, &installation.engine,
            [&](const sim::SimRequest&) {
                if (askedAt >= 0) {
                    return;
                }
                askedAt = installation.engine.requests().size();
                QTimer::singleShot(0, [] { MainEvents(MainWindow())->mnuExit_Click(); });
            });
        TicksDue(p.fast, p.slow);
        const qint64 start = clock().monotonicMs();
        EXPECT_TRUE(MainLoopPass());
        QObject::disconnect(hook);

        ASSERT_GE(askedAt, 1) << "the pass sent nothing";
        if (p.picked != 0) {
            EXPECT_EQ(installation.engine.requests().front().address, p.picked);
        }
        const qsizetype after = installation.engine.requests().size() - askedAt;
        EXPECT_LE(after, 1) << "requests sent after Exit was chosen: " << after << ", "
                            << (clock().monotonicMs() - start) / 1000 << " s of time-outs";
        EXPECT_EQ(ended, 1);
    }
}

// The operator picks slot 2 while the pass waits for the silent Pelm at slot 1, then chooses Exit
// in the same wait. The pick is the main loop's own work: the program's end ends it as it ends
// the pass, so no more than one request goes out after Exit (going on line to slot 2, silent too,
// would wait out a time-out for each of its reads before the program ends).
TEST_F(ExitDuringASilentPass, APickAskedInTheSameWaitEndsWithTheProgram) {
    SimInstallation installation;
    std::vector<sim::SimController*> controllers;
    for (int slot = 1; slot <= 2; ++slot) {
        controllers.push_back(InstrumentAt(installation, slot, sim::Family::Pelm));
        ASSERT_NE(controllers.back(), nullptr);
    }
    SlotOneCurrentAndOnLine();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    for (sim::SimController* c : controllers) {
        c->addFault(sim::Fault::silence());
    }
    installation.engine.clearRequests();
    qsizetype askedAt = -1;
    const QMetaObject::Connection hook =
        QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                         &installation.engine, [&](const sim::SimRequest&) {
                             if (askedAt >= 0) {
                                 return;
                             }
                             askedAt = installation.engine.requests().size();
                             QTimer::singleShot(0, [] {
                                 MainEvents(MainWindow())->InstList_Click(1);
                                 MainEvents(MainWindow())->mnuExit_Click();
                             });
                         });
    TicksDue(true, false);
    const qint64 start = clock().monotonicMs();
    EXPECT_TRUE(MainLoopPass());
    QObject::disconnect(hook);
    ASSERT_GE(askedAt, 1) << "the pass sent nothing";
    QStringList after;
    for (qsizetype i = askedAt; i < installation.engine.requests().size(); ++i) {
        after << installation.engine.requests().at(i).trace();
    }
    EXPECT_LE(after.size(), 1) << "requests sent after Exit was chosen: "
                               << after.join(' ').toStdString() << ", "
                               << (clock().monotonicMs() - start) / 1000 << " s of time-outs";
    EXPECT_EQ(ended, 1);
}

// Exit chosen during a scan that looks for the controllers (the start-up scan, the scan of
// Online): the scan ends with the program, and what it did not find is no failure to report. No
// "No instrument found" box holds the end.
TEST_F(ExitDuringASilentPass, AScanEndedByExitReportsNoInstrumentMissing) {
    constexpr int kNoInstrumentFound = 3580;
    struct Case {
        const char* name;
        bool startUp;  // the start-up scan; otherwise Online chosen off line
    };
    for (const Case& c : {Case{"the start-up scan", true}, Case{"the scan of Online", false}}) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        sim::SimController* controller = InstrumentAt(installation, 1, sim::Family::Pelm);
        ASSERT_NE(controller, nullptr);
        SlotOneCurrentAndOnLine();
        CurrentInstrument.Online = false;
        InitialConnectionDone = !c.startUp;
        static_cast<void>(MainWindow());
        int ended = 0;
        setProcessEnd([&ended](int) { ++ended; });
        controller->addFault(sim::Fault::silence());
        installation.engine.clearRequests();
        if (!c.startUp) {
            MainWindow().menuItem(QStringLiteral("mnuCommOnline"))->trigger();
        }
        bool asked = false;
        const QMetaObject::Connection hook = QObject::connect(
            &installation.engine, &sim::SimEngine::requestHandled, &installation.engine,
            [&](const sim::SimRequest&) {
                if (asked) {
                    return;
                }
                asked = true;
                QTimer::singleShot(0, [] { MainEvents(MainWindow())->mnuExit_Click(); });
            });
        TicksDue(false, false);
        EXPECT_TRUE(MainLoopPass());
        QObject::disconnect(hook);
        ASSERT_TRUE(asked) << "the scan sent nothing";
        for (const auto& prompt : installation.prompts.shown) {
            EXPECT_NE(prompt.text, GetText(kNoInstrumentFound));
        }
        EXPECT_EQ(ended, 1);
    }
}

}  // namespace
}  // namespace pelm::test
