// A Tarv and a Nesk taken on line and polled as the program does: the main window shows their
// live values.
#include <gtest/gtest.h>

#include <optional>

#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/MainLoop.h"
#include "devices/families/FamilyLive.h"
#include "sim/SimDemoMotion.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;

class OnlineViewTest : public FamilyLive {
  protected:
    // Poll cycles of the current controller's family, enough for its weighing round to close.
    static void pollCycles(Family family, int cycles) {
        for (int cycle = 0; cycle < cycles; ++cycle) {
            family == Family::Tarv ? CicloLettura_Tarv() : CicloLettura_Nesk();
        }
    }
    static void goOnlineTo(int slot) {
        GoOffline();
        CurrentInstrument.Slot = static_cast<int16_t>(slot);
        GoOnline();
        ASSERT_TRUE(CurrentInstrument.Online);
    }
};

TEST_F(OnlineViewTest, LiveTarvAndNeskOnTheMainWindow) {
    installation.add(2, Family::Tarv);
    installation.add(3, Family::Nesk, 14);
    sim::SimDemoMotion motion(installation.engine);
    for (const int slot : {2, 3}) {
        SCOPED_TRACE(slot);
        ScanDevice(false);
        CurrentInstrument.Slot = static_cast<int16_t>(slot);
        GoOnline();
        ASSERT_TRUE(CurrentInstrument.Online);
        for (int second = 0; second < 40; ++second) {
            motion.step();
            for (int pass = 0; pass < 2; ++pass) {
                slot == 2 ? CicloLettura_Tarv() : CicloLettura_Nesk();
            }
        }
        frmMain& w = MainWindow();
        EXPECT_TRUE(w.labVolt(0)->text().endsWith(QStringLiteral(" V")));
        EXPECT_NE(w.labVolt(0)->text(), QStringLiteral("0 V"));
        EXPECT_TRUE(w.labCurr(0)->text().endsWith(QStringLiteral(" A")));
        EXPECT_GT(w.barVolt()->floodPercent(), 30);
        EXPECT_NE(w.labCosf()->text(), QStringLiteral("---"));
        EXPECT_NE(w.labStepCount(0)->text(), QStringLiteral("----"));
        // The simulated modules: RS 232 and relays on the Tarv, RS 485 and USB on the Nesk.
        EXPECT_EQ(w.lblExp(0)->text(),
                  slot == 2 ? QStringLiteral("XL - RS 232") : QStringLiteral("XM - RS 485"));
        EXPECT_EQ(w.lblExp(1)->text(),
                  slot == 2 ? QStringLiteral("XD/XG - OUT REL") : QStringLiteral("XK - USB"));
        GoOffline();
    }
}

// A controller taken on line after another of its family has its own figures: the first one's
// total of the step powers is not the second one's nominal power, neither when it comes on line
// nor at the rescans before its own weighing round has closed.
TEST_F(OnlineViewTest, TheNominalPowerIsEachControllersOwn) {
    struct Case {
        Family family;
        int model;
        int first, second;            // slots
        quint16 menu, baseParameter;  // of the base step power
    };
    const Case cases[] = {{Family::Tarv, 10, 1, 2, 2, 7}, {Family::Nesk, 13, 3, 4, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        sim::SimController* first = installation.add(c.first, c.family, c.model);
        sim::SimController* second = installation.add(c.second, c.family, c.model);
        first->parameters().set(c.menu, 0, c.baseParameter, 6000);  // 60 kvar a step
        second->parameters().set(c.menu, 0, c.baseParameter, 1000);
        ScanDevice(false);
        goOnlineTo(c.first);
        pollCycles(c.family, 40);
        ScanDevice(false);
        const std::optional<int32_t> firstNominalRead =
            InstrumentTable[static_cast<size_t>(c.first)].NominalPower;
        ASSERT_TRUE(firstNominalRead.has_value());
        const int32_t firstNominal = *firstNominalRead;
        ASSERT_GT(firstNominal, 0);
        ASSERT_EQ(firstNominal % 6, 0);

        goOnlineTo(c.second);
        EXPECT_EQ(InstrumentTable[static_cast<size_t>(c.second)].NominalPower, std::nullopt);
        pollCycles(c.family, 2);
        ScanDevice(false);
        EXPECT_EQ(InstrumentTable[static_cast<size_t>(c.second)].NominalPower, std::nullopt);
        pollCycles(c.family, 40);
        ScanDevice(false);
        EXPECT_EQ(InstrumentTable[static_cast<size_t>(c.second)].NominalPower, firstNominal / 6);
        EXPECT_EQ(InstrumentTable[static_cast<size_t>(c.first)].NominalPower, firstNominal);
    }
}

// After a Pelm that measures its step powers, a Tarv or Nesk shows no step-power percentages:
// only the Pelm's status fills them. A step that the controller reports not available shows no
// figures either.
TEST_F(OnlineViewTest, FamilyStepPanelsShowOnlyWhatTheControllerGives) {
    sim::SimController* pelm = installation.add(1, Family::Pelm, 2);
    pelm->setStatus(0xA8);              // step powers measured
    installation.add(2, Family::Tarv);  // 12 of its 32 steps in use
    installation.add(3, Family::Nesk, 13);
    ScanDevice(false);
    CurrentInstrument.Slot = 1;
    GoOnline();
    CicloLettura_Pelm();
    frmMain& w = MainWindow();
    ASSERT_TRUE(CurrentInstrument.ShowStepPower);
    ASSERT_FALSE(w.panStepPerc(0)->isHidden());
    ASSERT_FALSE(w.panStepPercFix(1)->isHidden());
    for (const auto& [slot, family] : {std::pair{2, Family::Tarv}, std::pair{3, Family::Nesk}}) {
        SCOPED_TRACE(slot);
        goOnlineTo(slot);
        pollCycles(family, 4);
        for (int i = 0; i < frmMain::kStepCount; ++i) {
            EXPECT_TRUE(w.panStepPerc(i)->isHidden()) << i;
        }
        EXPECT_TRUE(w.panStepPercFix(1)->isHidden());
        const int inUse = InstrumentTable[static_cast<size_t>(slot)].StepsInUse;
        EXPECT_EQ(w.labStepKvar(0)->text(), QStringLiteral("0.00"));
        EXPECT_EQ(w.labStepCount(0)->text(), QStringLiteral("0"));
        if (family == Family::Tarv) {
            for (int i = inUse; i < frmMain::kStepCount; ++i) {
                for (const Label* value : {w.labStepKvar(i), w.labStepCount(i), w.labStepTime(i)}) {
                    EXPECT_EQ(value->text(), QStringLiteral("---")) << i;
                }
            }
        }
    }
    // Back to the Pelm: its percentages show again.
    goOnlineTo(1);
    CicloLettura_Pelm();
    EXPECT_FALSE(w.panStepPerc(0)->isHidden());
    EXPECT_FALSE(w.panStepPercFix(1)->isHidden());
}

}  // namespace
}  // namespace pelm::test
