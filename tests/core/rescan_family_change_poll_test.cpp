// A rescan of the slow task that finds another family at the current slot, against simulated
// controllers on virtual time: the controller found there is another instrument, and nothing
// is asked of it as the current one before the program has gone on line to it afresh.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/MainLoop.h"
#include "sim/SimFault.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "state/TickFlags.h"
#include "support/LogCapture.h"
#include "support/SimInstallation.h"

namespace pelm {
namespace {

constexpr int kRescanSlots = 8;
constexpr int kRescanSlowReplyMs = 120;

class RescanFindsAnotherFamily : public ::testing::Test {
  protected:
    RescanFindsAnotherFamily() {
        TickFlags = {};
        LoopTimes = {};
        InitialConnectionDone = true;
    }
    ~RescanFindsAnotherFamily() override {
        TickFlags = {};
        LoopTimes = {};
        InitialConnectionDone = false;
    }

    test::SimInstallation sim_;
};

TEST_F(RescanFindsAnotherFamily, NoPollOfTheNewFamilyBeforeGoingOnLineToItAfresh) {
    sim_.add(1, sim::Family::Pelm);
    for (int slot = 2; slot <= kRescanSlots; ++slot) {
        sim_.add(slot, sim::Family::Tarv);
    }
    ScanDevice(false);
    ASSERT_EQ(InstrumentsFound, kRescanSlots);
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    GoOnline();
    ASSERT_TRUE(CurrentInstrument.Online);
    ASSERT_EQ(InstrumentTable[1].DeviceType, 1);

    // Another controller, of another family, now answers at the current slot; the others are
    // slow enough for the status poll to come due between two slots of the rescan.
    sim_.add(1, sim::Family::Tarv);
    for (int slot = 2; slot <= kRescanSlots; ++slot) {
        sim_.engine.controller(slot)->addFault(sim::Fault::delay(kRescanSlowReplyMs));
    }
    // Going on line afresh begins with going off line (the log's GO OFFLINE line).
    const test::LogCapture log;
    const auto wentOffLine = [&log] {
        return !log.all().filter(QStringLiteral("GO OFFLINE")).isEmpty();
    };
    bool slot1Identified = false;
    bool slot2Begun = false;
    bool lastSlotBegun = false;
    int polledBeforeAfresh = 0;
    QObject::connect(&sim_.engine, &sim::SimEngine::requestHandled, [&](const sim::SimRequest& r) {
        if (r.function == 17) {
            slot1Identified = slot1Identified || r.address == 1;
            slot2Begun = slot2Begun || (slot1Identified && r.address == 2);
            lastSlotBegun = lastSlotBegun || r.address == kRescanSlots;
            return;
        }
        if (slot2Begun && !lastSlotBegun && r.address == 1 && !wentOffLine()) {
            ++polledBeforeAfresh;
        }
    });

    // The first pass sets every tick: the slow task rescans.
    ASSERT_TRUE(MainLoopPass());

    // Once slot 1 has been scanned (the scan has gone on to slot 2), nothing more is asked of
    // its new controller as the current instrument before the program has gone on line to it
    // afresh: no poll made with the old instrument's records reaches the new family.
    ASSERT_TRUE(slot2Begun);
    ASSERT_TRUE(wentOffLine()) << "the rescan did not go on line afresh at all";
    EXPECT_EQ(InstrumentTable[1].DeviceType, 3);
    EXPECT_EQ(polledBeforeAfresh, 0)
        << "the new family at the current slot was polled during the rescan, before going on "
           "line to it afresh";
}

}  // namespace
}  // namespace pelm
