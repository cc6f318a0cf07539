// A Tarv and a Nesk taken on line and polled as the program does: the main window shows their
// live values.
#include <gtest/gtest.h>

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

class OnlineViewTest : public FamilyLive {};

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

}  // namespace
}  // namespace pelm::test
