#include "setup/pages/PagesFixture.h"
#include "setup/pages/SetupBase.h"
#include "sim/PelmSetupRegisters.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

using SetupBaseTest = PagesFixture;

TEST_F(SetupBaseTest, StepPowersComeFromTheBasePage) {
    struct Case {
        int16_t normalSteps;
        std::array<int32_t, 12> kvar;
    };
    const Case cases[] = {
        {12, {50, 50, 100, 100, 200, 200, 200, 200, 200, 200, 200, 200}},
        // The outputs beyond the normal steps have no nominal power, whatever the record held.
        {10, {50, 50, 100, 100, 200, 200, 200, 200, 200, 200, 0, 0}},
        {11, {50, 50, 100, 100, 200, 200, 200, 200, 200, 200, 200, 0}},
    };
    pelm_->setRegister(sim::kPelmBaseStepPower, 500);
    for (const Case& c : cases) {
        StepKvar.fill(-1);
        CurrentInstrument.NormalSteps = c.normalSteps;
        LeggoDev_SetupBase(1);
        for (size_t i = 0; i < 12; ++i) {
            EXPECT_EQ(StepKvar[i], c.kvar[i]) << "normal " << c.normalSteps << " step " << i + 1;
        }
        EXPECT_TRUE(PendingRequests.StepPower);
        EXPECT_FALSE(SetupJobs.ReadPage);
        EXPECT_EQ(SetupPage.Kind, QStringLiteral("B"));
        EXPECT_FALSE(IsFormShown(QStringLiteral("frmSetup")));
        EXPECT_TRUE(IsFormLoaded(QStringLiteral("frmSetup")));
    }
}

TEST_F(SetupBaseTest, PhaseLabelsFollowConnectionTypeAndEdition) {
    struct Case {
        int16_t type;
        int32_t custCod;
        const char* voltage;
        const char* overload;
    };
    const Case cases[] = {
        {0, 0, "L1-L2", "L1-L2"}, {0, 1, "L2-L3", "L2-L3"}, {1, 0, "L1-N", "L1-N"},
        {3, 1, "L1-L3", "L1-L3"}, {4, 0, "L1-L2", "L1-L3"}, {4, 1, "L2-L3", "L1-L3"},
    };
    static_cast<void>(MainWindow());
    for (const Case& c : cases) {
        InstrumentTable[1].ConnectionType = c.type;
        CustomSettings.CustCod = c.custCod;
        LeggoDev_SetupBase(1);
        EXPECT_EQ(MainWindow().labVolt(0)->toolTip(), QString::fromLatin1(c.voltage)) << c.type;
        EXPECT_EQ(MainWindow().labOvrl(0)->toolTip(), QString::fromLatin1(c.overload)) << c.type;
    }
    // The voltage gauge's scale is written as well.
    InstrumentTable[1].VoltageFullScale = 500;
    InstrumentTable[1].ConnectionType = 9;
    MainWindow().labVolt(0)->setToolTip(QStringLiteral("kept"));
    LeggoDev_SetupBase(1);
    EXPECT_EQ(MainWindow().labVolt(0)->toolTip(), QStringLiteral("kept"));
    EXPECT_EQ(MainWindow().labVsca(5)->text(), QStringLiteral("500"));
}

TEST_F(SetupBaseTest, OtherFamiliesAreLeftAlone) {
    InstrumentTable[1].DeviceType = 3;
    StepKvar.fill(7);
    LeggoDev_SetupBase(1);
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmSetup")));
    EXPECT_EQ(StepKvar[0], 7);
    EXPECT_FALSE(PendingRequests.StepPower);
}

// A silent device: the powers of the rows not read are not known (no step of power 0).
TEST_F(SetupBaseTest, SilentDeviceLeavesThePowersUnknown) {
    LetTimeOutsPass();
    pelm_->setSilent(true);
    StepKvar.fill(9);
    LeggoDev_SetupBase(1);
    EXPECT_FALSE(StepKvar[0].has_value());
    EXPECT_TRUE(PendingRequests.StepPower);
}

// Without its table the base page is not read, and the powers are not worked out from the page
// the record held before (here page A, whose row 2 is 2 and row 6 is 55).
TEST_F(SetupBaseTest, BaseTableThatFailsLeavesThePowersUnknown) {
    pelm_->setRegister(0x2122, 2);
    OpenPage(QStringLiteral("A"));
    UseDamagedTable(QStringLiteral("12_BS.DAT"));
    StepKvar.fill(9);
    LeggoDev_SetupBase(1);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_FALSE(StepKvar[i].has_value()) << "step " << i + 1;
    }
    EXPECT_EQ(StepKvar[12], 0);
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(PendingRequests.StepPower);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("|Error in ShowSetup\n")));
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("12_BS.DAT"))) << "the table named";
}

}  // namespace
}  // namespace pelm::test
