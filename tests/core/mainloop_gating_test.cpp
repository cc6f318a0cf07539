/*
 * Tests that the poll gate, AbilitaPolling, turns FastPoll and SlowPoll on or off from the ticks
 * that are due, the open windows, the pending toolbar word, the on line state and the link
 * settings. Most tests call the gate directly after setting every tick. The last three run whole
 * passes through MainLoopPass. They advance the fixture's clock and check, through the recorder,
 * which device reads came. The globals these tests write (TickFlags, PendingRequests,
 * CurrentInstrument, LinkSettings) carry over from one case to the next, so each case sets every
 * one it depends on.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "core/LoopFixture.h"
#include "core/MainLoop.h"

namespace pelm {
namespace {

using test::LoopFixture;

class PollGating : public LoopFixture {
  protected:
    // Every test here starts with family 1, model 1 selected through the fixture.
    PollGating() { UseInstrument(1, 1); }

    // A top-level window with the given name, shown or only loaded.
    static std::unique_ptr<QWidget> Window(const QString& name, bool shown = true) {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(name);
        if (shown) {
            window->show();
        }
        return window;
    }

    // Setting every tick leaves the gate under test as the only thing that decides. Without it, a
    // case could show no poll just because no tick was due.
    static void AllTicks() {
        TickFlags.Tick250ms = TickFlags.Tick500ms = TickFlags.Tick1s = true;
        TickFlags.Tick5s = TickFlags.Tick10s = TickFlags.Tick60s = true;
    }
};

TEST_F(PollGating, WindowsThatPausePollingAndWindowsThatDoNot) {
    struct Case {
        const char* window;
        bool shown;
        bool polls;
    };
    // A shown window from the first group stops both polls. A frmSetup that is loaded but hidden
    // still polls, so the gate looks at whether a window is visible, not whether it exists. The
    // windows in the last group never stop polling.
    const Case cases[] = {
        {"frmSetupX", true, false},    {"frmOptions", true, false},
        {"frmPageInfo", true, false},  {"frmMdmParVesk", true, false},
        {"frmLogo", true, false},      {"frmSetup", true, false},
        {"frmAlarmProp", true, false}, {"frmClock", true, false},
        {"frmSetup", false, true},  // loaded but hidden
        {"frmTest", true, true},       {"frmCustom", true, true},
        {"frmMdmPar", true, true},     {"frmProtArmoniche", true, true},
        {"frmFrontOrvo", true, true},  {"frmLog", true, true},
    };
    for (const Case& c : cases) {
        // The window is destroyed at the end of each iteration, so every case sees only its own
        // window.
        const auto window = Window(QLatin1String(c.window), c.shown);
        AllTicks();
        AbilitaPolling();
        EXPECT_EQ(TickFlags.FastPoll, c.polls) << c.window << " shown " << c.shown;
        EXPECT_EQ(TickFlags.SlowPoll, c.polls) << c.window << " shown " << c.shown;
    }
}

TEST_F(PollGating, PendingStructureGenerationAndOffLineStopPolling) {
    struct Case {
        const char* word;
        bool online;
        bool polls;
    };
    // A pending "GeneraStruttura" stops polling, while any other word such as "S Setup" does not.
    // With no word, only the off line state stops it.
    const Case cases[] = {
        {"GeneraStruttura", true, false},
        {"S Setup", true, true},
        {"", false, false},
        {"", true, true},
    };
    for (const Case& c : cases) {
        PendingRequests.ToolbarCommand = QLatin1String(c.word);
        CurrentInstrument.Online = c.online;
        AllTicks();
        AbilitaPolling();
        EXPECT_EQ(TickFlags.FastPoll, c.polls) << c.word << " online " << c.online;
        EXPECT_EQ(TickFlags.SlowPoll, c.polls) << c.word << " online " << c.online;
    }
}

TEST_F(PollGating, IntervalsFollowTheLink) {
    enum Tick { T250, T500, T1s, T5s, T10s, T60s };
    struct Case {
        const char* link;
        uint8_t linkType;
        bool modem;
        bool server;
        Tick tick;
        bool fast;
        bool slow;
    };
    // Each case sets exactly one tick. A serial or TCP link polls fast on the 0.5 s tick and slow
    // on the 10 s tick. The adapter (link type 2) polls fast on the 0.25 s, 1 s and 5 s ticks but
    // not on the 0.5 s tick, and slow on the 10 s tick. Modem and server modes poll fast on the 10
    // s tick and slow on the 60 s tick.
    const Case cases[] = {
        {"serial", 1, false, false, T250, false, false},
        {"serial", 1, false, false, T500, true, false},
        {"serial", 1, false, false, T1s, false, false},
        {"serial", 1, false, false, T10s, false, true},
        {"tcp", 3, false, false, T500, true, false},
        {"tcp", 3, false, false, T5s, false, false},
        {"tcp", 3, false, false, T10s, false, true},
        {"adapter", 2, false, false, T250, true, false},
        {"adapter", 2, false, false, T500, false, false},
        {"adapter", 2, false, false, T1s, true, false},
        {"adapter", 2, false, false, T5s, true, false},
        {"adapter", 2, false, false, T10s, false, true},
        {"adapter", 2, false, false, T60s, false, false},
        {"modem", 1, true, false, T500, false, false},
        {"modem", 1, true, false, T10s, true, false},
        {"modem", 1, true, false, T60s, false, true},
        {"server", 3, false, true, T5s, false, false},
        {"server", 3, false, true, T10s, true, false},
        {"server", 3, false, true, T60s, false, true},
    };
    for (const Case& c : cases) {
        LinkSettings.LinkType = c.linkType;
        LinkSettings.ModemMode = c.modem;
        LinkSettings.ServerMode = c.server;
        // Clearing TickFlags drops the earlier case's ticks and its FastPoll and SlowPoll results,
        // so only this case's one tick is set.
        TickFlags = {};
        // The order of this array matches the Tick enum, so c.tick picks its flag.
        bool* ticks[] = {&TickFlags.Tick250ms, &TickFlags.Tick500ms, &TickFlags.Tick1s,
                         &TickFlags.Tick5s,    &TickFlags.Tick10s,   &TickFlags.Tick60s};
        *ticks[c.tick] = true;
        AbilitaPolling();
        EXPECT_EQ(TickFlags.FastPoll, c.fast) << c.link << " tick " << c.tick;
        EXPECT_EQ(TickFlags.SlowPoll, c.slow) << c.link << " tick " << c.tick;
    }
}

TEST_F(PollGating, AdapterPollsOnTheOneSecondTickSoonAfterACycle) {
    LinkSettings.LinkType = 2;
    (void)MainLoopPass();
    ASSERT_TRUE(TickFlags.FastPoll);
    // 100 ms later the 0.25 s tick is not due, but the 1 s and 5 s ticks happen to be.
    clock_.advance(100);
    // Moving the stored times back by one period makes the 1 s and 5 s ticks due after only 100
    // ms, while the 0.25 s tick is not due. This shows that the adapter also polls on the 1 s
    // tick.
    LoopTimes.Last1s -= 1000;
    LoopTimes.Last5s -= 5000;
    // Clearing the recorder makes the check below see only the second pass.
    rec_.clear();
    (void)MainLoopPass();
    EXPECT_FALSE(TickFlags.Tick250ms);
    EXPECT_TRUE(TickFlags.FastPoll);
    EXPECT_TRUE(rec_.called("LeggoDev_Ciclo"));
}

// The first pass sets every tick, but the shown window holds the poll back. At 20 ms no 0.5 s tick
// is due. At 20 + 480 = 500 ms it is, and the serial link polls.
TEST_F(PollGating, AfterTheOptionsWindowClosesPollingResumesAtTheNextTick) {
    auto options = Window(QStringLiteral("frmOptions"));
    (void)MainLoopPass();
    EXPECT_FALSE(rec_.called("LeggoDev_Ciclo"));

    options->hide();
    clock_.advance(20);
    (void)MainLoopPass();
    EXPECT_FALSE(rec_.called("LeggoDev_Ciclo"));

    clock_.advance(480);
    (void)MainLoopPass();
    EXPECT_TRUE(rec_.called("LeggoDev_Ciclo"));
}

// The pass that generates the structure reads the parameter structure instead of polling, and it
// also skips MostraMenuComandi.
TEST_F(PollGating, TheStructureGenerationPassDoesNotPoll) {
    PendingRequests.ToolbarCommand = QStringLiteral("GeneraStruttura");
    (void)MainLoopPass();
    EXPECT_TRUE(rec_.called("LeggoDev_StrutturaParametri"));
    EXPECT_FALSE(rec_.called("LeggoDev_Ciclo"));
    EXPECT_FALSE(rec_.called("MostraMenuComandi"));
}

}  // namespace
}  // namespace pelm
