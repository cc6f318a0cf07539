// The Tarv and Nesk measure display on the main window.
#include <gtest/gtest.h>

#include <QLocale>

#include "devices/families/FamilyDisplay.h"
#include "devices/families/FamilyLive.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;

class MeasureViewTest : public FamilyLive {
  protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        GaugeSelection = {};
    }
    void TearDown() override { GaugeSelection = {}; }

    static frmMain& w() { return MainWindow(); }
    static QString volt(int i) { return w().labVolt(i)->text(); }
    static QString voltTip(int i) { return w().labVolt(i)->toolTip(); }

    static void tarvRecord(int wiring) {
        TarvData.PhaseSetting = static_cast<uint8_t>(wiring);
        TarvData.SingleVoltage = wiring <= 5;
        TarvData.VoltageLN = {230.5F, 229, 231};
        TarvData.VoltageLL = {400, 399.5F, 401};
        TarvData.Current = {12.5F, 11, 10};
        TarvData.Overload = {40, 60, 80};
        InstrumentTable[1].VoltageFullScale = 400;
        InstrumentTable[1].CtPrimary = 50;
        InstrumentTable[1].NominalPower = 100;
    }
};

struct WiringCase {
    int wiring;
    const char* volt0;
    const char* tip0;
    const char* overload0;
    int voltBar, overloadBar;
};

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
        EXPECT_EQ(volt(1), QLatin1String(c.tip0));
        EXPECT_EQ(volt(2), QStringLiteral("--"));
        EXPECT_EQ(w().labOvrl(0)->text(), QLatin1String(c.overload0));
        EXPECT_EQ(w().labCurr(0)->text(), QStringLiteral("12.5 A"));
        EXPECT_EQ(w().barVolt()->floodPercent(), c.voltBar);
        EXPECT_EQ(w().barOvrl()->floodPercent(), c.overloadBar);
        EXPECT_EQ(w().barCurr()->floodPercent(), 20);
    }
}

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
    EXPECT_EQ(w().barVolt()->floodPercent(), 80);
}

struct BarCase {
    float volts, amps, overload, deltaKvar;
    int32_t fullScale, ct, nominal;
    int voltBar, currentBar, overloadBar, plus, minus;
};

const BarCase kBars[] = {
    {250, 25, 100, 50, 400, 50, 100, 50, 40, 40, 50, 0},
    {600, 100, 300, -100, 400, 50, 100, 100, 100, 100, 0, 100},
    {250, 25, 100, 0, 400, 50, 100, 50, 40, 40, 0, 0},
    // A full scale, CT primary or nominal power of 0: empty bars, the half-bars kept.
    {250, 25, 100, 50, 0, 0, 0, 0, 0, 40, 7, 9},
};

TEST_F(MeasureViewTest, BarsInPerCent) {
    connect(Family::Nesk);
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(c.volts);
        NeskData.VoltageLN[0] = c.volts;
        NeskData.Current[0] = c.amps;
        NeskData.Overload[0] = c.overload;
        NeskData.DeltaKvar = c.deltaKvar;
        InstrumentTable[1].VoltageFullScale = c.fullScale;
        InstrumentTable[1].CtPrimary = c.ct;
        InstrumentTable[1].NominalPower = c.nominal;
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

}  // namespace
}  // namespace pelm::test
