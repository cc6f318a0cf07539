/*
 * Tests the global clock and prompt hooks. A scoped test::FakeClock replaces clock(), so each
 * sleep moves monotonic and wall time by exactly the slept amount, and the system clock comes back
 * when the fake is destroyed. A RecordingPrompts answers prompts() from its script and counts each
 * call by kind.
 */
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/FakeClock.h"
#include "support/RecordingPrompts.h"

namespace pelm {
namespace {

TEST(Clock, FakeClockIsInstalledAndAdvancesOnSleep) {
    {
        test::FakeClock fake;
        const qint64 start = clock().monotonicMs();
        const QDateTime wall = clock().now();
        clock().sleepMs(250);
        EXPECT_EQ(clock().monotonicMs() - start, 250);
        EXPECT_EQ(wall.msecsTo(clock().now()), 250);
        // Two to the 33rd ms is past the 32-bit range, so this checks that the whole 64-bit value
        // comes back.
        fake.setMonotonic(qint64{1} << 33);  // far past 2^31 ms: no wrap
        EXPECT_EQ(clock().monotonicMs(), qint64{1} << 33);
    }
    // The system clock is back once the fake one is gone.
    const qint64 a = clock().monotonicMs();
    clock().sleepMs(20);
    // The real clock may report one millisecond short of the sleep, so 19 is the floor.
    EXPECT_GE(clock().monotonicMs() - a, 19);
}

TEST(Prompts, RecorderAnswersFromItsScript) {
    test::RecordingPrompts rec;
    rec.answer(PromptAnswer::Yes);
    EXPECT_TRUE(prompts().question(QStringLiteral("Reset?"), QStringLiteral("Confirm")));
    // The script held one Yes; this second question has no scripted answer and must come back
    // false.
    EXPECT_FALSE(prompts().question(QStringLiteral("Again?"), QStringLiteral("Confirm")));
    prompts().beep();
    EXPECT_EQ(rec.count(test::RecordingPrompts::Kind::Question), 2);
    EXPECT_EQ(rec.beeps(), 1);
}

}  // namespace
}  // namespace pelm
