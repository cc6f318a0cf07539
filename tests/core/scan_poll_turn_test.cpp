// The slow task's rescan of many slots inside a pass of the main loop, against simulated
// controllers on virtual time: the live status poll of the current instrument keeps its turn
// between two slots whenever its period has passed, and never comes more often.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/InstrumentScan.h"
#include "core/MainLoop.h"
#include "sim/SimFault.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "state/TickFlags.h"
#include "support/SimInstallation.h"

namespace pelm {
namespace {

constexpr int kSlots = 8;
constexpr int kCurrent = kSlots;  // its polls stand out among the other slots' requests
constexpr int kReplyDelayMs = 20;
constexpr qint64 kPollPeriodMs = 500;  // serial and TCP

struct Sent {
    qint64 at;
    int address;
    int function;
};

// A slot's identification and what follows it, or a poll: requests to one address that no
// identification request begins anew.
struct Section {
    int address;
    bool identification;
    qint64 start;
    qint64 end;
};

std::vector<Section> sectionsOf(const std::vector<Sent>& sent) {
    std::vector<Section> sections;
    for (const Sent& s : sent) {
        if (sections.empty() || sections.back().address != s.address || s.function == 17) {
            sections.push_back({s.address, s.function == 17, s.at, s.at});
        }
        sections.back().end = s.at;
    }
    return sections;
}

class ScanPollTurn : public ::testing::Test {
  protected:
    ScanPollTurn() {
        TickFlags = {};
        LoopTimes = {};
        InitialConnectionDone = true;
    }
    ~ScanPollTurn() override {
        TickFlags = {};
        LoopTimes = {};
        InitialConnectionDone = false;
    }

    test::SimInstallation sim_;
};

TEST_F(ScanPollTurn, TheStatusPollComesBetweenSlotsWhenDue) {
    for (int slot = 1; slot <= kSlots; ++slot) {
        sim_.add(slot, sim::Family::Tarv);
    }
    ScanDevice(false);
    ASSERT_EQ(InstrumentsFound, kSlots);
    CurrentInstrument.Slot = kCurrent;
    CurrentInstrument.RequestedSlot = kCurrent;
    CurrentInstrument.Online = true;
    // Each slot takes about half the poll period; the poll itself takes no time.
    for (int slot = 1; slot < kCurrent; ++slot) {
        sim_.engine.controller(slot)->addFault(sim::Fault::delay(kReplyDelayMs));
    }
    std::vector<Sent> sent;
    QObject::connect(&sim_.engine, &sim::SimEngine::requestHandled,
                     [&sent, this](const sim::SimRequest& r) {
                         sent.push_back({sim_.clock.monotonicMs(), r.address, r.function});
                     });
    const int64_t polls = mainLoopCounters().fastPolls;

    // The first pass sets every tick: the slow task rescans, and the pass's own poll is due.
    ASSERT_TRUE(MainLoopPass());

    const std::vector<Section> sections = sectionsOf(sent);
    std::vector<int> scanned;
    std::vector<qint64> pollStarts;
    std::vector<qint64> slotTimes;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        if (!s.identification) {
            EXPECT_EQ(s.address, kCurrent);
            pollStarts.push_back(s.start);
            continue;
        }
        scanned.push_back(s.address);
        const qint64 next = i + 1 < sections.size() ? sections[i + 1].start : s.end + kReplyDelayMs;
        slotTimes.push_back(next - s.start);
    }
    std::vector<int> allSlots(kSlots);
    std::iota(allSlots.begin(), allSlots.end(), 1);
    EXPECT_EQ(scanned, allSlots);
    ASSERT_FALSE(pollStarts.empty());
    EXPECT_EQ(mainLoopCounters().fastPolls - polls, static_cast<int64_t>(pollStarts.size()));
    // The pass's own poll comes after the first slot, not after the whole rescan.
    ASSERT_GE(sections.size(), 2U);
    EXPECT_FALSE(sections[1].identification);
    // Then one whenever the period has passed: at the next slot's end, never sooner.
    const qint64 longestSlot = *std::max_element(slotTimes.begin(), slotTimes.end());
    ASSERT_LT(longestSlot, kPollPeriodMs);
    const qint64 scanTime = sent.back().at - sent.front().at;
    EXPECT_GE(static_cast<qint64>(pollStarts.size()), scanTime / (kPollPeriodMs + longestSlot));
    for (std::size_t i = 1; i < pollStarts.size(); ++i) {
        SCOPED_TRACE(i);
        const qint64 gap = pollStarts[i] - pollStarts[i - 1];
        EXPECT_GE(gap, kPollPeriodMs);
        EXPECT_LE(gap, kPollPeriodMs + longestSlot);
    }
    const qint64 lastSlotStart = sections.back().start;
    EXPECT_LE(lastSlotStart - pollStarts.back(), kPollPeriodMs + longestSlot);
}

}  // namespace
}  // namespace pelm
