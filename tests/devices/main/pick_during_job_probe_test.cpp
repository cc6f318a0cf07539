// Reviewer's probe: a pick of another controller made while a job writes to the controller in
// use cannot be served until that job ends; what the list shows meanwhile, and what is said.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "base/DeviceJob.h"
#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

class PickDuringAJob : public ::testing::Test {
  protected:
    ~PickDuringAJob() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// FAULT (against "what waits says why"). A step switch is written to the Pelm at slot 1; inside
// its write the operator picks slot 2. The pick waits for the job's end (rightly), but meanwhile
// the list shows slot 2 while slot 1 is the controller in use and the job's writes still go to
// it, and nothing tells the operator that the pick waits: InstList_Click explains and shows the
// controller in use only when a bank test or its restores hold the controller, not when a job
// runs.
TEST_F(PickDuringAJob, TheListShowsTheControllerInUseOrSaysWhyThePickWaits) {
    SimInstallation installation;
    ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, sim::Family::Pelm, 2), nullptr);
    installation.engine.controller(2)->setManual();
    SlotOneCurrentAndOnLine();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    MainWindow().InstList()->setCurrentIndex(0);
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PassServingRequests();
    installation.engine.clearRequests();
    installation.prompts.shown.clear();

    bool acted = false;
    bool insideAJob = false;
    int listShows = -1;
    qsizetype told = 0;
    int slotInUse = 0;
    const QMetaObject::Connection hook =
        QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                         &installation.engine, [&](const sim::SimRequest& r) {
                             if (acted || r.function != 6 || r.reg != PelmRegister::StepIn) {
                                 return;
                             }
                             acted = true;
                             QTimer::singleShot(0, [&] {
                                 insideAJob = DeviceJob::Running();
                                 // As the operator picks: the list's own index change.
                                 MainWindow().InstList()->setCurrentIndex(1);
                                 listShows = MainWindow().InstList()->currentIndex();
                                 slotInUse = CurrentInstrument.Slot;
                                 told = installation.prompts.shown.size();
                             });
                         });
    MainWindow().setStepSwitchable(0, true);
    MainWindow().cmdStepIn(0)->click();
    PassServingRequests();
    QObject::disconnect(hook);
    ASSERT_TRUE(acted);
    ASSERT_TRUE(insideAJob);
    ASSERT_EQ(slotInUse, 1);
    EXPECT_TRUE(listShows == 0 || told > 0) << "the list shows slot " << listShows + 1
                                            << " while slot 1 is in use, and nothing is said";
}

}  // namespace
}  // namespace pelm::test
