/*
 * Checks the reset-word table: each named word's text id, the mask it writes, and the follow-up
 * reads it raises. Each row starts from empty pending requests and an event-log head of 17, so the
 * flags checked come only from that row's word.
 */
#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <iterator>

#include "devices/main/ResetWords.h"
#include "state/EventViews.h"
#include "state/PendingRequests.h"

namespace pelm {
namespace {

TEST(ResetWords, EachWordHasItsTextMaskAndFollowUp) {
    struct Case {
        const char* word;
        int16_t text;
        uint16_t mask;
        bool readPeaks;
        bool counters;
        bool times;
        bool eventLogRestart;
    };
    // Masks are single bits except Ovrl's 24 (8 plus 16) and All's 2047, which is bits 0 to 10.
    const Case cases[] = {
        {"Volt", 2122, 1, true, false, false, false},
        {"Curr", 2117, 2, true, false, false, false},
        {"Week", 2123, 4, false, false, false, false},
        {"Ovrl", 2118, 24, true, false, false, false},
        {"Temp", 2120, 32, true, false, false, false},
        {"Count", 2116, 64, false, true, false, false},
        {"Time", 2121, 128, false, false, true, false},
        {"EventLog", 2172, 256, false, false, false, true},
        {"Hev", 2178, 512, false, false, false, false},
        {"Kvar", 2194, 1024, false, false, false, false},
        {"All", 2165, 2047, true, false, false, false},
    };
    // A word added to the table without a row here fails this count.
    ASSERT_EQ(ResetWords().size(), std::size(cases));
    for (const Case& c : cases) {
        PendingRequests = {};
        // Any head but -1 lets the last check see whether the follow-up restarted the event log.
        EventLogHead = 17;
        const ResetWord* reset = FindResetWord(QLatin1String(c.word));
        ASSERT_NE(reset, nullptr) << c.word;
        EXPECT_EQ(reset->textId, c.text) << c.word;
        EXPECT_EQ(reset->mask, c.mask) << c.word;
        RaiseResetFollowUp(*reset);
        EXPECT_EQ(PendingRequests.ReadPeaks, c.readPeaks) << c.word;
        EXPECT_EQ(PendingRequests.StepCounters, c.counters) << c.word;
        EXPECT_EQ(PendingRequests.StepTimes, c.times) << c.word;
        EXPECT_EQ(EventLogHead == -1, c.eventLogRestart) << c.word;
    }
    // Lookup is case-sensitive: "volt" finds nothing though "Volt" does.
    EXPECT_EQ(FindResetWord(QStringLiteral("volt")), nullptr);
    EXPECT_EQ(FindResetWord(QString()), nullptr);
    // Cleared so the last row's flags do not reach later tests.
    PendingRequests = {};
}

}  // namespace
}  // namespace pelm
