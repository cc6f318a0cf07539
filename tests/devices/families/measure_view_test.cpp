// The Tarv and Nesk measure display on the main window.
#include <gtest/gtest.h>

#include <QLocale>

#include "devices/families/FamilyDisplay.h"
#include "devices/families/FamilyLive.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/SSDisp.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;

// Every measure of the record as read of the controller.
constexpr uint16_t kEveryMeasureRead = 0xFFFF;

// Each test sets the global records and instrument slot 1, calls MostraMisure_Tarv or
// MostraMisure_Nesk, and reads back the main window's labels, bars and digits, so test order must
// not leak state.
class MeasureViewTest : public FamilyLive {
  protected:
    void SetUp() override {
        // The expected texts such as "12.5 A" and "0.900" use a decimal point, so numbers
        // formatted through the default locale must not take the machine's own separator.
        QLocale::setDefault(QLocale::c());
        // GaugeSelection is global: cleared before and after each test so that one test's chosen
        // gauges never steer another's bars.
        GaugeSelection = {};
    }
    void TearDown() override { GaugeSelection = {}; }

    static frmMain& w() { return MainWindow(); }
    static QString volt(int i) { return w().labVolt(i)->text(); }
    static QString voltTip(int i) { return w().labVolt(i)->toolTip(); }

    // Codes 0 to 5 make a one-voltage record; a larger code, such as 7 below, makes a
    // three-voltage one. Every measure is marked read, so none is dashed as unread.
    static void tarvRecord(int wiring) {
        TarvData.PhaseSetting = static_cast<uint8_t>(wiring);
        TarvData.SingleVoltage = wiring <= 5;
        TarvData.VoltageLN = {230.5F, 229, 231};
        TarvData.VoltageLL = {400, 399.5F, 401};
        TarvData.Current = {12.5F, 11, 10};
        TarvData.Overload = {40, 60, 80};
        TarvData.MeasuresRead = kEveryMeasureRead;
        // With a full scale of 400 and a CT primary of 50, the expected bars work out as volts
        // over 500, amps over 62.5 and overload over 250: 229 V gives 45.8, so 46; 12.5 A gives
        // 20; 60 % gives 24.
        InstrumentTable[1].VoltageFullScale = 400;
        InstrumentTable[1].CtPrimary = 50;
        InstrumentTable[1].NominalPower = 100;
    }
};

// volt0, tip0 and overload0 are the texts of the first voltage label, its tooltip and the first
// overload label; the two bars are the expected fill percentages.
struct WiringCase {
    int wiring;
    const char* volt0;
    const char* tip0;
    const char* overload0;
    int voltBar, overloadBar;
};

// The wiring code picks the phase. Codes 0 and 1 show line-to-line values (VoltageLL[0],
// VoltageLL[1]); codes 4 and 5 show line-to-neutral ones (VoltageLN[1], VoltageLN[2]). The
// overload shown follows the same phase, whatever GaugeSelection.Overload says.
const WiringCase kWiring[] = {
    {0, "400 V", "L1-L2", "40 %", 80, 16},
    {1, "399.5 V", "L2-L3", "60 %", 80, 24},  // 79.9 rounds to 80
    {4, "229 V", "L2-N", "60 %", 46, 24},
    {5, "231 V", "L3-N", "80 %", 46, 32},
};

TEST_F(MeasureViewTest, TarvOneVoltageViewFollowsTheWiringCode) {
    connect(Family::Tarv);
    GaugeSelection.Voltage = 2;
    GaugeSelection.Overload = 0;
    for (const WiringCase& c : kWiring) {
        SCOPED_TRACE(c.wiring);
        tarvRecord(c.wiring);
        MostraMisure_Tarv();
        EXPECT_EQ(volt(0), QLatin1String(c.volt0));
        EXPECT_EQ(voltTip(0), QLatin1String(c.tip0));
        // In the one-voltage view the second label names the phase, the third is dashed, and the
        // current label stays "12.5 A" for every code.
        EXPECT_EQ(volt(1), QLatin1String(c.tip0));
        EXPECT_EQ(volt(2), QStringLiteral("--"));
        EXPECT_EQ(w().labOvrl(0)->text(), QLatin1String(c.overload0));
        EXPECT_EQ(w().labCurr(0)->text(), QStringLiteral("12.5 A"));
        EXPECT_EQ(w().barVolt()->floodPercent(), c.voltBar);
        EXPECT_EQ(w().barOvrl()->floodPercent(), c.overloadBar);
        EXPECT_EQ(w().barCurr()->floodPercent(), 20);
    }
}

// Code 7 fills all three voltage labels with line-to-line values. GaugeSelection picks which phase
// each bar shows: overload 2 gives 80 / 250 = 32, and current 1 gives 11 / 62.5 = 17.6, so 18.
TEST_F(MeasureViewTest, TarvThreeVoltageViewAndTheGaugeSelection) {
    connect(Family::Tarv);
    tarvRecord(7);
    GaugeSelection.Voltage = 1;
    GaugeSelection.Overload = 2;
    GaugeSelection.Current = 1;
    MostraMisure_Tarv();
    EXPECT_EQ(volt(0), QStringLiteral("400 V"));
    EXPECT_EQ(volt(1), QStringLiteral("399.5 V"));
    EXPECT_EQ(voltTip(2), QStringLiteral("L3-L1"));
    EXPECT_EQ(w().labOvrl(2)->text(), QStringLiteral("80"));
    EXPECT_EQ(w().labCurr(2)->text(), QStringLiteral("10 A"));
    EXPECT_EQ(w().barVolt()->floodPercent(), 46);  // VoltageLN(1) 229 V
    EXPECT_EQ(w().barOvrl()->floodPercent(), 32);
    EXPECT_EQ(w().barCurr()->floodPercent(), 18);  // 17.6

    // The Fendra edition: the bar follows the same voltage as the clicked label.
    CustomSettings.ComName = CustomSettings.FendraComName;
    MostraMisure_Tarv();
    // Switched to the voltage of the clicked label, VoltageLL(1): 399.5 / 500 = 79.9, which rounds
    // to 80.
    EXPECT_EQ(w().barVolt()->floodPercent(), 80);
}

struct BarCase {
    float volts, amps, overload, deltaKvar;
    int32_t fullScale, ct, nominal;
    int voltBar, currentBar, overloadBar, plus, minus;
};

// The second case shows the clamp: 600 V gives 120, 100 A gives 160 and 300 % gives 120, each bar
// stopping at 100. A kvar of -100 fills only the minus half-bar. A zero kvar leaves both halves
// empty.
const BarCase kBars[] = {
    {250, 25, 100, 50, 400, 50, 100, 50, 40, 40, 50, 0},
    {600, 100, 300, -100, 400, 50, 100, 100, 100, 100, 0, 100},
    {250, 25, 100, 0, 400, 50, 100, 50, 40, 40, 0, 0},
    // A full scale, CT primary or nominal power of 0: empty bars, the half-bars kept.
    {250, 25, 100, 50, 0, 0, 0, 0, 0, 40, 7, 9},
};

TEST_F(MeasureViewTest, BarsInPerCent) {
    connect(Family::Nesk);
    NeskData.MeasuresRead = kEveryMeasureRead;
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(c.volts);
        NeskData.VoltageLN[0] = c.volts;
        NeskData.Current[0] = c.amps;
        NeskData.Overload[0] = c.overload;
        NeskData.DeltaKvar = c.deltaKvar;
        InstrumentTable[1].VoltageFullScale = c.fullScale;
        InstrumentTable[1].CtPrimary = c.ct;
        InstrumentTable[1].NominalPower = c.nominal;
        // The half-bars are preset to 7 and 9, so the last case can show they are left untouched
        // when the nominal power is 0, while the overload bar, which does not depend on it, still
        // reads 40.
        w().barKvarPlu()->setFloodPercent(7);
        w().barKvarMin()->setFloodPercent(9);
        MostraMisure_Nesk();
        EXPECT_EQ(w().barVolt()->floodPercent(), c.voltBar);
        EXPECT_EQ(w().barCurr()->floodPercent(), c.currentBar);
        EXPECT_EQ(w().barOvrl()->floodPercent(), c.overloadBar);
        EXPECT_EQ(w().barKvarPlu()->floodPercent(), c.plus);
        EXPECT_EQ(w().barKvarMin()->floodPercent(), c.minus);
    }
}

// Phase code 3 names L1-N. A negative sine gives "CAP". Setpoint code 95 gives "0.95" IND, and the
// weekly value 94 gives "0.94".
TEST_F(MeasureViewTest, NeskShowsOneVoltagePowerFactorAndWeek) {
    connect(Family::Nesk);
    NeskData.PhaseSetting = 3;
    NeskData.VoltageLN[0] = 229.5F;
    NeskData.CosPhi[0] = 0.9F;
    NeskData.SinPhi[0] = -0.44F;
    NeskData.SetpointCode = 95;
    NeskData.SetpointRead = true;  // as read of the controller
    NeskData.WeekPf = 94;
    NeskData.DeltaKvar = -12.5F;
    NeskData.MeasuresRead = kEveryMeasureRead;
    MostraMisure_Nesk();
    EXPECT_EQ(volt(0), QStringLiteral("229.5 V"));
    EXPECT_EQ(voltTip(0), QStringLiteral("L1-N"));
    EXPECT_EQ(volt(1), QStringLiteral("L1-N"));
    EXPECT_EQ(w().labKvar()->text(), QStringLiteral("-12.5"));
    EXPECT_EQ(w().labCosf()->text(), QStringLiteral("0.900"));
    EXPECT_EQ(w().labIndCap()->text(), QStringLiteral("CAP"));
    EXPECT_EQ(w().LabSetDpf()->text(), QStringLiteral("0.95"));
    EXPECT_EQ(w().labSetIndCap()->text(), QStringLiteral("IND"));
    EXPECT_EQ(w().labWeek()->text(), QStringLiteral("0.94"));

    // Another wiring code keeps the phase name.
    NeskData.PhaseSetting = 7;
    MostraMisure_Nesk();
    EXPECT_EQ(voltTip(0), QStringLiteral("L1-N"));
}

// With SinglePhaseCurrent cleared, a new CosPhi does not replace the power factor shown: 0.5 is
// not displayed and "0.800" stays. The setpoint still updates, and code 105 shows "CAP", against
// 95's "IND" in the Nesk test.
TEST_F(MeasureViewTest, TarvWithoutCurrentCodeKeepsThePowerFactor) {
    connect(Family::Tarv);
    tarvRecord(7);
    TarvData.CosPhi[0] = 0.8F;
    TarvData.SinPhi[0] = 0.6F;
    TarvData.SinglePhaseCurrent = true;
    MostraMisure_Tarv();
    ASSERT_EQ(w().labCosf()->text(), QStringLiteral("0.800"));
    TarvData.SinglePhaseCurrent = false;
    TarvData.CosPhi[0] = 0.5F;
    TarvData.SetpointCode = 105;
    TarvData.SetpointRead = true;  // as read of the controller
    MostraMisure_Tarv();
    EXPECT_EQ(w().labCosf()->text(), QStringLiteral("0.800"));
    EXPECT_EQ(w().labSetIndCap()->text(), QStringLiteral("CAP"));
}

// A measure that no read of the controller brought (a fresh record's zero, or the zero of a read
// refused) is shown as no value: its label dashed, its bar empty, its digits dark but the middle
// bar, and the dial's marks pointing nowhere; the others show what was read.
TEST_F(MeasureViewTest, AMeasureNotReadIsShownAsNoValue) {
    struct Case {
        const char* name;
        Family family;
    };
    for (const Case& c : {Case{"Tarv", Family::Tarv}, Case{"Nesk", Family::Nesk}}) {
        SCOPED_TRACE(c.name);
        connect(c.family);
        FamilyData& d = c.family == Family::Tarv ? TarvData : NeskData;
        // Resetting the whole record also clears MeasuresRead, so no measure counts as read.
        d = {};
        d.SingleVoltage = true;
        d.PhaseSetting = 3;
        d.SinglePhaseCurrent = true;
        InstrumentTable[1].VoltageFullScale = 400;
        InstrumentTable[1].CtPrimary = 50;
        InstrumentTable[1].NominalPower = 100;
        DeviceStatus.Celsius = true;
        // Every bar is preset to 33, so a 0 afterwards proves the display wrote it instead of
        // leaving it as it was.
        for (Panel3D* bar : {w().barVolt(), w().barCurr(), w().barOvrl(), w().barKvarPlu(),
                             w().barKvarMin(), w().barTempPlu()}) {
            bar->setFloodPercent(33);
        }
        if (c.family == Family::Tarv) {
            MostraMisure_Tarv();
        } else {
            MostraMisure_Nesk();
        }
        for (Label* label : {w().labVolt(0), w().labCurr(0), w().labOvrl(0), w().labKvar(),
                             w().labTemp(), w().labCosf(), w().labIndCap(), w().LabSetDpf(),
                             w().labSetIndCap(), w().labSfas(0)}) {
            EXPECT_EQ(label->text(), QStringLiteral("---")) << label->objectName().toStdString();
        }
        for (Panel3D* bar : {w().barVolt(), w().barCurr(), w().barOvrl(), w().barKvarPlu(),
                             w().barKvarMin(), w().barTempPlu()}) {
            EXPECT_EQ(bar->floodPercent(), 0) << bar->objectName().toStdString();
        }
        // All six power-factor digits show the same caption; the Nesk also checks a seventh,
        // below.
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(w().ssdCosf(k)->caption(), 191) << k;
        }
        if (c.family == Family::Nesk) {
            EXPECT_EQ(w().labWeek()->text(), QStringLiteral("---"));
            EXPECT_EQ(w().ssdCosf(6)->caption(), 191);
        }

        // The voltage read, the rest still not: the voltage alone is a value.
        d.VoltageLN[0] = 230;
        // Only VoltageLN is marked read: its 230 V gives 230 / 500 = 46 on the bar, while the
        // current stays dashed with an empty bar.
        SetMeasureRead(d, FamilyMeasure::VoltageLN, true);
        if (c.family == Family::Tarv) {
            MostraMisure_Tarv();
        } else {
            MostraMisure_Nesk();
        }
        EXPECT_EQ(volt(0), QStringLiteral("230 V"));
        EXPECT_EQ(w().labCurr(0)->text(), QStringLiteral("---"));
        EXPECT_EQ(w().barVolt()->floodPercent(), 46);
        EXPECT_EQ(w().barCurr()->floodPercent(), 0);
    }
}

}  // namespace
}  // namespace pelm::test
