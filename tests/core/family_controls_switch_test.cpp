// The main window's controls that differ by family (the set-point scroll bar or its up-down, the
// weekly power factor's caption and digits) suit the controller that is current, whatever the
// order in which the operator went from one to another: the same after a pick as at start.

#include <gtest/gtest.h>

#include <QScrollBar>

#include <string>
#include <vector>

#include "base/LoopOperations.h"
#include "core/MainLoop.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/FamilyData.h"
#include "state/GaugeSelection.h"
#include "state/LoopTimes.h"
#include "support/JobHarness.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Shape.h"
#include "ui/main/Theme.h"
#include "ui/main/UpDown.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

// The controllers of the installation, at the slot of their number.
constexpr int kPelm = 1;
constexpr int kTarv = 2;
constexpr int kNesk = 3;

// Which of the family's controls are shown, in the order of Shown's names.
struct Shown {
    bool bar, upDown, weekCaption, weekDigits;
};

std::string Describe(const Shown& s) {
    const auto one = [](const char* name, bool shown) {
        return std::string(name) + (shown ? " shown" : " hidden");
    };
    return one("barSetPoint", s.bar) + ", " + one("udSetPoint", s.upDown) + ", " +
           one("Label9", s.weekCaption) + ", " + one("sspWeek", s.weekDigits);
}

Shown OnScreen() {
    frmMain& w = MainWindow();
    return {!w.barSetPoint()->isHidden(), !w.udSetPoint()->isHidden(), !w.Label9()->isHidden(),
            !w.sspWeek()->isHidden()};
}

Shown Expected(int slot) {
    switch (slot) {
        case kPelm:
            return {true, false, true, true};
        case kTarv:
            return {false, true, false, false};
        default:  // a Nesk has a weekly power factor of its own
            return {false, true, true, true};
    }
}

class FamilyControls : public ::testing::Test {
  protected:
    ~FamilyControls() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(FamilyControls, SuitTheCurrentControllerAfterEverySwitch) {
    struct Case {
        const char* name;
        int start;               // the slot current at start
        std::vector<int> picks;  // then picked in turn
    };
    const Case cases[] = {
        {"Pelm at start", kPelm, {}},
        {"Tarv at start", kTarv, {}},
        {"Nesk at start", kNesk, {}},
        {"Pelm, Tarv", kPelm, {kTarv}},
        {"Tarv, Pelm", kTarv, {kPelm}},
        {"Pelm, Tarv, Pelm", kPelm, {kTarv, kPelm}},
        {"Pelm, Nesk, Pelm", kPelm, {kNesk, kPelm}},
        {"Tarv, Nesk", kTarv, {kNesk}},
        {"Nesk, Tarv, Nesk", kNesk, {kTarv, kNesk}},
        {"Tarv, Pelm, Tarv", kTarv, {kPelm, kTarv}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, kPelm, sim::Family::Pelm), nullptr);
        ASSERT_NE(InstrumentAt(installation, kTarv, sim::Family::Tarv), nullptr);
        ASSERT_NE(InstrumentAt(installation, kNesk, sim::Family::Nesk), nullptr);
        SlotOneCurrentAndOnLine();
        CurrentInstrument.Slot = static_cast<int16_t>(c.start);
        CurrentInstrument.RequestedSlot = CurrentInstrument.Slot;
        CurrentInstrument.Online = false;
        InitialConnectionDone = false;
        // The first pass scans the installation and goes on line, as at start.
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
        ASSERT_EQ(CurrentInstrument.Slot, c.start);
        EXPECT_EQ(Describe(OnScreen()), Describe(Expected(c.start))) << "at start";
        for (const int slot : c.picks) {
            PickInstrument(slot);
            EXPECT_EQ(Describe(OnScreen()), Describe(Expected(slot)))
                << "after a pick of slot " << slot;
        }
    }
}

// The dial as it stands: which angle labels and which marks of phases 2 and 3 are shown, the
// swatch's colour and the phase whose angle is chosen.
std::string Dial() {
    frmMain& w = MainWindow();
    std::string out = "labels";
    for (int k = 0; k < 3; ++k) {
        // Appended in two steps: GCC 12's optimised build takes " " + a temporary string
        // for an overlapping copy and stops on its own warning.
        out += ' ';
        out += w.labSfas(k)->isHidden() ? std::string("-") : std::to_string(k + 1);
    }
    out += ", marks";
    for (int k = 1; k < 3; ++k) {
        const bool shown = !w.shpActDpf(k)->isHidden() || !w.linRadius(k)->isHidden();
        out += ' ';
        out += shown ? std::to_string(k + 1) : std::string("-");
    }
    out += w.Shape2()->fillColor() == theme::kPhase1 ? ", swatch 1" : ", swatch other";
    return out + ", chosen " + std::to_string(GaugeSelection.Angle + 1);
}

// The Tarv current and on line, three-phase as its status tells, with phase 2 chosen on the dial.
void TarvOnLineWithPhaseTwoChosen() {
    SlotOneCurrentAndOnLine();
    CurrentInstrument.Slot = kTarv;
    CurrentInstrument.RequestedSlot = kTarv;
    CurrentInstrument.Online = false;
    InitialConnectionDone = false;
    LoopTimes = {};
    EXPECT_TRUE(MainLoopPass());
    ASSERT_EQ(CurrentInstrument.Slot, kTarv);
    TarvData.ThreePhaseCurrent = true;  // as its status tells
    MostraFasi();                       // as its display shows it
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    events->labSfas_Click(0);
    ASSERT_EQ(GaugeSelection.Angle, 1);
}

TEST_F(FamilyControls, TheDialOfTheNextControllerShowsTheFirstPhaseAlone) {
    // From a three-phase Tarv whose phase 2 the operator chose.
    const int targets[] = {kPelm, kNesk};
    for (const int target : targets) {
        SCOPED_TRACE(target);
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, kPelm, sim::Family::Pelm), nullptr);
        ASSERT_NE(InstrumentAt(installation, kTarv, sim::Family::Tarv), nullptr);
        ASSERT_NE(InstrumentAt(installation, kNesk, sim::Family::Nesk), nullptr);
        ASSERT_NO_FATAL_FAILURE(TarvOnLineWithPhaseTwoChosen());
        ASSERT_EQ(Dial(), "labels - 2 -, marks 2 3, swatch other, chosen 2");

        PickInstrument(target);
        EXPECT_EQ(Dial(), "labels 1 - -, marks - -, swatch 1, chosen 1");
    }
}

// Each installation starts afresh: the same controller on line in an earlier one (an earlier
// test) is not the one whose dial the operator set, and its phase chosen there does not carry
// over.
TEST_F(FamilyControls, AFreshInstallationStartsWithTheFirstPhaseChosen) {
    for (const int run : {1, 2}) {
        SCOPED_TRACE(run);
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, kTarv, sim::Family::Tarv), nullptr);
        GaugeSelection.Angle = 1;  // as an earlier installation's operator chose
        SlotOneCurrentAndOnLine();
        CurrentInstrument.Slot = kTarv;
        CurrentInstrument.RequestedSlot = kTarv;
        CurrentInstrument.Online = false;
        InitialConnectionDone = false;
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
        ASSERT_EQ(CurrentInstrument.Slot, kTarv);
        EXPECT_EQ(GaugeSelection.Angle, 0);
    }
}

// The operator's choice of phase on the dial stays until their next click: the same controller
// going on line again (off line and on line, Options cancelled) keeps it.
TEST_F(FamilyControls, TheSameControllerBackOnLineKeepsThePhaseChosen) {
    SimInstallation installation;
    ASSERT_NE(InstrumentAt(installation, kPelm, sim::Family::Pelm), nullptr);
    ASSERT_NE(InstrumentAt(installation, kTarv, sim::Family::Tarv), nullptr);
    ASSERT_NO_FATAL_FAILURE(TarvOnLineWithPhaseTwoChosen());

    loopOps().GoOffline();
    loopOps().GoOnline();
    ASSERT_EQ(CurrentInstrument.Slot, kTarv);
    EXPECT_EQ(GaugeSelection.Angle, 1);
    EXPECT_TRUE(MainWindow().labSfas(0)->isHidden());
    EXPECT_FALSE(MainWindow().labSfas(1)->isHidden());
}

}  // namespace
}  // namespace pelm::test
