// A Tarv's or Nesk's step register depends on its mode. A step switch chosen for a controller
// just picked, before the program has read that controller's mode, waits for the read: it is
// written once the mode is known, not dropped with a line in the log.

#include <gtest/gtest.h>

#include <QStringList>

#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;

class StepSwitchBeforeModeRead : public ::testing::Test {
  protected:
    ~StepSwitchBeforeModeRead() override {
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(StepSwitchBeforeModeRead, AStepSwitchedForAControllerJustPickedWaitsForItsMode) {
    struct Case {
        const char* name;
        Family family;
        bool in;
        int reg;
    };
    const Case cases[]{
        {"Tarv in", Family::Tarv, true, PelmRegister::StepIn},
        {"Tarv out", Family::Tarv, false, PelmRegister::StepOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRequests = {};
        SimInstallation installation;
        TarvOnLineAtSlotOne(installation);
        ASSERT_NE(InstrumentAt(installation, 2, c.family), nullptr);
        installation.engine.controller(2)->setManual();
        MainWindow().InstList()->clear();
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation.engine.clearRequests();
        frmMainEvents* events = MainEvents(MainWindow());
        ASSERT_NE(events, nullptr);
        // The pick, then the step button, before the pass that switches to slot 2.
        events->InstList_Click(1);
        if (c.in) {
            events->cmdStepIn_Click(2);
        } else {
            events->cmdStepOut_Click(2);
        }
        for (int pass = 0; pass < 8; ++pass) {
            PassServingRequests();
            LoopTimes = {};
        }
        ASSERT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_TRUE(DeviceStatus.Read);
        QStringList written;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            if (r.function == 6 && r.reg == c.reg) {
                written << r.trace();
            }
        }
        ASSERT_EQ(written.size(), 1) << written.join(' ').toStdString();
        EXPECT_TRUE(written[0].startsWith(QStringLiteral("2."))) << written[0].toStdString();
    }
}

}  // namespace
}  // namespace pelm::test
