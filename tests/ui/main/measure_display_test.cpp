// The measure-area display helpers of the main window: digits, texts, indicators, the
// temperature gauge, the phase marks, the cycle time, the expansion rows and the step panels.

#include <gtest/gtest.h>

#include <QPushButton>

#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "state/InstrumentTable.h"
#include "state/LoopTimes.h"
#include "support/FakeClock.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Tests the measure-area helpers that write into the main window returned by MainWindow(). They
// cover segment codes for single digits, the actual, set and weekly power factors, the temperature
// gauge, the phase marks, the cycle time, the expansion rows, the step panel controls and two
// number helpers. The fixture clears the shared global state before each test, and TearDown
// unloads the main window and clears the state again, so each test gets its window from
// MainWindow() afresh. digits() reads three ssdCosf displays ending at a given index, highest
// index first, and the groups start at 0, 3 and 6. Where a case expects the point to be lit, its
// leading code is ANDed with kPoint.
class MeasureDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        DeviceStatus = {};
        LoopTimes = {};
        InstrumentTable = {};
        CurrentInstrument = {};
        TarvData = {};
        NeskData = {};
        UserLogin = false;
    }
    void TearDown() override {
        UnloadMainWindow();
        SetUp();
    }

    [[nodiscard]] static frmMain& w() { return MainWindow(); }

    // Left to right: the group's highest digit first.
    [[nodiscard]] static QList<int> digits(int rightmost) {
        return {w().ssdCosf(rightmost + 2)->caption(), w().ssdCosf(rightmost + 1)->caption(),
                w().ssdCosf(rightmost)->caption()};
    }

    static constexpr int kPoint = 0x7F;  // AND mask that lights the point
};

TEST_F(MeasureDisplay, SegmentCodesOfTheDigitsAndOfAnythingElse) {
    // codes[d] is the code expected for digit d. Later cases quote these same values.
    const int codes[] = {192, 249, 164, 176, 153, 146, 130, 248, 128, 144};
    for (int d = 0; d <= 9; ++d) {
        EXPECT_EQ(CodiceSegmenti(QString::number(d)), codes[d]) << d;
    }
    // Only a single decimal digit has a code. A sign, blank, point, two digits or a letter each
    // give 0.
    for (const char* other : {"-", "", " ", ".", "07", "A"}) {
        EXPECT_EQ(CodiceSegmenti(QLatin1String(other)), 0) << other;
    }
}

TEST_F(MeasureDisplay, ActualPowerFactorCutsItsDigitsAndNamesItsSide) {
    struct Case {
        float value;
        float sinPhi;
        const char* text;
        QList<int> digits;
        const char* side;
        float afterwards;
    };
    // value is read and written. A negative reading comes back positive, so -0.95 becomes 0.95,
    // shown as 0.950. The side is IND when sinPhi is positive and CAP when it is zero or negative.
    const Case cases[] = {
        {-0.95F, 0.3F, "0.950", {192 & kPoint, 144, 146}, "IND", 0.95F},
        {0.987F, 0.1F, "0.987", {192 & kPoint, 144, 128}, "IND", 0.987F},
        {1.0F, -0.1F, "1.000", {249 & kPoint, 192, 192}, "CAP", 1.0F},
        {0.5F, 0.0F, "0.500", {192 & kPoint, 146, 192}, "CAP", 0.5F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = c.value;
        MostraCosfi(value, c.sinPhi);
        EXPECT_FLOAT_EQ(value, c.afterwards);
        EXPECT_EQ(w().labCosf()->text(), QLatin1String(c.text));
        // The three displays carry the leading digit with its point, then the next two: for 0.987
        // they are the codes for 0, 9 and 8.
        EXPECT_EQ(digits(0), c.digits);
        EXPECT_EQ(w().labIndCap()->text(), QLatin1String(c.side));
        const bool inductive = QLatin1String(c.side) == QLatin1String("IND");
        EXPECT_EQ(w().labDpfInd()->isHidden(), !inductive);
        EXPECT_EQ(w().labDpfCap()->isHidden(), inductive);
    }
}

TEST_F(MeasureDisplay, SetPointFromItsCode) {
    struct Case {
        float code;
        const char* text;
        const char* side;
        QList<int> digits;
    };
    // Up to 100 the code is hundredths on the inductive side, so 95 gives 0.95 IND. Above 100 the
    // value is 200 minus the code on the capacitive side, so 101 gives 0.99 CAP and 200 gives 0.00
    // CAP.
    const Case cases[] = {
        {95, "0.95", "IND", {192 & kPoint, 144, 146}},
        {100, "1.00", "IND", {249 & kPoint, 192, 192}},
        {101, "0.99", "CAP", {192 & kPoint, 144, 144}},
        {200, "0.00", "CAP", {192 & kPoint, 192, 192}},
        {50, "0.50", "IND", {192 & kPoint, 146, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MostraCosfiSet(c.code);
        EXPECT_EQ(w().LabSetDpf()->text(), QLatin1String(c.text));
        EXPECT_EQ(w().labSetIndCap()->text(), QLatin1String(c.side));
        EXPECT_EQ(digits(3), c.digits);
        const bool inductive = QLatin1String(c.side) == QLatin1String("IND");
        EXPECT_EQ(w().labSetInd()->isHidden(), !inductive);
        EXPECT_EQ(w().labSetCap()->isHidden(), inductive);
    }
    // Above 200 the text turns negative: its minus sign and point light every segment.
    MostraCosfiSet(250);
    // 250 gives 200 - 250 = -50 hundredths. Only the last display keeps a digit code, that of 5.
    EXPECT_EQ(w().LabSetDpf()->text(), QStringLiteral("-0.50"));
    EXPECT_EQ(digits(3), QList<int>({0, 0, 146}));
}

TEST_F(MeasureDisplay, WeeklyPowerFactor) {
    // The weekly factor shows 95 and 100 the same way the set point does, but on the third group,
    // displays 6 to 8.
    MostraWeekPF(95);
    EXPECT_EQ(w().labWeek()->text(), QStringLiteral("0.95"));
    EXPECT_EQ(digits(6), QList<int>({192 & kPoint, 144, 146}));
    MostraWeekPF(100);
    EXPECT_EQ(w().labWeek()->text(), QStringLiteral("1.00"));
    EXPECT_EQ(digits(6), QList<int>({249 & kPoint, 192, 192}));
}

TEST_F(MeasureDisplay, TemperatureGaugeInBothUnits) {
    struct Case {
        bool celsius;
        float t;
        int fill;
        const char* text;  // UTF-8
    };
    // In Celsius the fills follow a linear scale from -25 to 100: 5 gives 30 / 125 = 24 percent
    // and 23.46 gives 38.8, shown as 39. Celsius keeps one decimal and at least two integer digits
    // (5 becomes 05.0). Fahrenheit keeps three integer digits (55 becomes 055), and 230 or more
    // fills the gauge.
    const Case cases[] = {
        {true, 100, 100, "100.0°C"}, {true, -30, 0, "-30.0°C"}, {true, 23.46F, 39, "23.5°C"},
        {true, -25, 0, "-25.0°C"},   {true, 5, 24, "05.0°C"},   {false, 230, 100, "230°F"},
        {false, 300, 100, "300°F"},  {false, 55, 30, "055°F"},  {false, -40, 0, "-040°F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DeviceStatus.Celsius = c.celsius;
        DeviceStatus.Fahrenheit = !c.celsius;  // as the status read tells the unit
        MostraTemperatura(c.t);
        EXPECT_EQ(w().barTempPlu()->floodPercent(), c.fill);
        EXPECT_EQ(w().labTemp()->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(MeasureDisplay, PhaseMarksFollowTheTarvCurrentMeasuring) {
    // shown and hidden both look at the marks and radius lines of phases 1 and 2. Phase 0 is
    // checked on its own at the end.
    const auto shown = [] {
        return !w().shpActDpf(1)->isHidden() && !w().shpActDpf(2)->isHidden() &&
               !w().linRadius(1)->isHidden() && !w().linRadius(2)->isHidden();
    };
    const auto hidden = [] {
        return w().shpActDpf(1)->isHidden() && w().shpActDpf(2)->isHidden() &&
               w().linRadius(1)->isHidden() && w().linRadius(2)->isHidden();
    };
    TarvData.ThreePhaseCurrent = true;
    MostraFasi();
    EXPECT_TRUE(shown());
    TarvData.ThreePhaseCurrent = false;
    MostraFasi();  // neither flag: nothing changes
    EXPECT_TRUE(shown());
    TarvData.SinglePhaseCurrent = true;
    TarvData.ThreePhaseCurrent = true;  // single phase wins
    MostraFasi();
    EXPECT_TRUE(hidden());
    // Phase 0's mark stays shown even with single-phase current.
    EXPECT_FALSE(w().shpActDpf(0)->isHidden());
}

TEST_F(MeasureDisplay, CycleTimeSinceThePreviousCycle) {
    test::FakeClock clock;
    Label* panel = w().statusPanel(QStringLiteral("Refresh"));
    // The time MostraRefresh measures from comes from the fake clock. LastCycle holds the previous
    // cycle's time and must move on to now after each call.
    LoopTimes.LastCycle = clock.monotonicMs();
    clock.advance(500);
    MostraRefresh();
    EXPECT_EQ(panel->text(), QStringLiteral("0.50"));
    EXPECT_EQ(LoopTimes.LastCycle, clock.monotonicMs());
    clock.advance(12345);
    MostraRefresh();
    // Milliseconds are shown as seconds with two decimals: 500 gives 0.50 and 12345 rounds to
    // 12.35.
    EXPECT_EQ(panel->text(), QStringLiteral("12.35"));
    clock.advance(31000);
    MostraRefresh();
    // After 31000 ms the text stays at the previous 12.35 while LastCycle still moves to now, so
    // an interval that long is not shown.
    EXPECT_EQ(panel->text(), QStringLiteral("12.35"));
    EXPECT_EQ(LoopTimes.LastCycle, clock.monotonicMs());
}

TEST_F(MeasureDisplay, ExpansionRowsByFamilyAndModel) {
    struct Case {
        uint8_t family;
        uint8_t model;
        int rows;
    };
    // Rows per family and model: families 1, 2 and 0 show none, family 3 with model 10 shows four,
    // and family 4 shows one for models 12 and 13 and two for model 14.
    const Case cases[] = {{1, 2, 0},  {2, 3, 0},  {0, 0, 0}, {3, 10, 4},
                          {4, 12, 1}, {4, 13, 1}, {4, 14, 2}};
    // Names are filled at indexes 1 to 4, so row r must show name r + 1. Family 3 reads TarvData
    // and family 4 reads NeskData.
    for (int k = 1; k <= 4; ++k) {
        TarvData.ExpansionNames[static_cast<size_t>(k)] = QStringLiteral("T%1").arg(k);
        NeskData.ExpansionNames[static_cast<size_t>(k)] = QStringLiteral("N%1").arg(k);
    }
    CurrentInstrument.Slot = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.family) << " model " << int(c.model));
        InstrumentTable[5].DeviceType = c.family;
        InstrumentTable[5].ModelCode = c.model;
        for (int row = 0; row < 4; ++row) {
            // Each case starts with every row set to Off-Line, so a visible row that
            // MostraEspansioni left unchanged fails the name check.
            w().lblExp(row)->setText(QStringLiteral("Off-Line"));
        }
        MostraEspansioni();
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(row);
            const bool visible = row < c.rows;
            EXPECT_EQ(!w().lblExp(row)->isHidden(), visible);
            EXPECT_EQ(!w().lblLabel1(row)->isHidden(), visible);
            EXPECT_EQ(!w().Image1(row)->isHidden(), visible);
            if (visible) {
                const QString prefix = c.family == 3 ? QStringLiteral("T") : QStringLiteral("N");
                EXPECT_EQ(w().lblExp(row)->text(), prefix + QString::number(row + 1));
            }
        }
    }
}

TEST_F(MeasureDisplay, StepPanelControlsByMode) {
    UserLogin = true;  // the buttons need it as well as the device's state
    struct State {
        bool in, out, picture, panel;
    };
    // A State records whether each button is enabled, whether the picture is shown and whether the
    // panel is enabled.
    const auto state = [](int step) {
        return State{w().cmdStepIn(step)->isEnabled(), w().cmdStepOut(step)->isEnabled(),
                     !w().picStep(step)->isHidden(), w().panStep(step)->isEnabled()};
    };
    const auto same = [](const State& a, const State& b) {
        return a.in == b.in && a.out == b.out && a.picture == b.picture && a.panel == b.panel;
    };
    const State before = state(4);
    // Modes 0, 4 and 255 leave everything as it was. Mode 1 keeps the picture and panel but
    // disables both buttons, mode 2 disables everything and hides the picture, and mode 3 with
    // true enables everything.
    for (const uint8_t mode : {0, 4, 255}) {
        AbilitaStep(4, mode, false);
        EXPECT_TRUE(same(state(4), before)) << int(mode);
    }
    AbilitaStep(4, 1, false);
    EXPECT_TRUE(same(state(4), {false, false, true, true}));
    AbilitaStep(4, 2, false);
    EXPECT_TRUE(same(state(4), {false, false, false, false}));
    AbilitaStep(4, 3, true);
    EXPECT_TRUE(same(state(4), {true, true, true, true}));
    // Only the addressed step changes, so step 3 keeps the state it started with.
    EXPECT_TRUE(same(state(3), before));
    AbilitaStep(32, 3, false);  // no such panel
    // -1 lies below the first index, as 32 lies past the last. Both calls must return without
    // touching any panel.
    AbilitaStep(-1, 3, false);
}

TEST_F(MeasureDisplay, NumberHelpers) {
    // Limita clamps the value into the closed range given by the last two arguments.
    EXPECT_FLOAT_EQ(Limita(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Limita(-1, 0, 3), 0);
    EXPECT_FLOAT_EQ(Limita(1.5F, 0, 3), 1.5F);
    // FormattaMisura divides the raw value by the divisor, formats it with the pattern and appends
    // the unit after a space: 4005 / 10 gives "400.5 V". With a divisor of 0, the 7 is shown
    // unchanged.
    EXPECT_EQ(FormattaMisura(4005, 10, QStringLiteral("0.0"), QStringLiteral("V")),
              QStringLiteral("400.5 V"));
    EXPECT_EQ(FormattaMisura(1234, 100, QStringLiteral("#0.00"), QStringLiteral("A")),
              QStringLiteral("12.34 A"));
    EXPECT_EQ(FormattaMisura(7, 0, QStringLiteral("0"), QStringLiteral("%")),
              QStringLiteral("7 %"));
}

}  // namespace
}  // namespace pelm
