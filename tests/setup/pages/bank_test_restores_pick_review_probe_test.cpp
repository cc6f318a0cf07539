// Reviewer's probe, through the bank test's own window: its restores left waiting for going on
// line, a pick of another controller in the list waits for them, the list shows the controller in
// use and the status bar says why; Online connects the controller the list shows, its restores
// reach it, and only then is the pick served.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "base/PostedCommands.h"
#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "setup/pages/BankTestFixture.h"
#include "state/SetupJobs.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace bank_test_restores_pick_review_probe {

class BankTestRestoresPick : public BankTestFixture {
  protected:
    void SetUp() override {
        BankTestFixture::SetUp();
        second_ = engine_.add(2, spec(sim::Family::Pelm, 2, 8));
        ASSERT_NE(second_, nullptr);
        InstrumentTable[2] = InstrumentTable[1];
        CurrentInstrument.SlotCount = 2;
        MainWindow().InstList()->addItems({QStringLiteral("PELM01"), QStringLiteral("PELM02")});
    }

    // The operator opens the list and clicks the row of the slot, as the mouse does it.
    static void ChooseInTheList(int slot) {
        QComboBox* list = MainWindow().InstList();
        list->showPopup();
        QAbstractItemView* view = list->view();
        const QRect row = view->visualRect(list->model()->index(slot - 1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QCoreApplication::processEvents();
        list->hidePopup();
    }

    [[nodiscard]] static QString PickWaitsShown() {
        const Label* panel = MainWindow().lblPickWaits();
        return panel->isVisibleTo(&MainWindow()) ? panel->text() : QString();
    }

    sim::SimController* second_ = nullptr;
};

// The test run to its end; off line, the window is closed with Yes to the close and No to the
// file (its restart and automatic mode wait for going on line). PELM02 is picked in the list: the
// list shows PELM01 and the status bar names PELM02 as waiting. Online then connects PELM01, the
// restores reach it (automatic mode, restart), nothing of them reaches PELM02, and PELM02 is
// current once they are served, the list showing it and the status bar empty.
TEST_F(BankTestRestoresPick,
       APickHeldByTheClosedTestsRestoresWaitsToldAndOnlineConnectsTheListsOne) {
    const QString parFile = SaveParameterFile();
    frmTest* started = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, started));
    const QPointer<frmTest> form = started;
    ASSERT_TRUE(TestCtStored);
    ASSERT_TRUE(pelm_->isManual());
    const int reboots = pelm_->reboots();
    prompts_.answer(PromptAnswer::Yes);  // close the test
    prompts_.answer(PromptAnswer::No);   // no file back: a restart instead
    CurrentInstrument.Online = false;
    form->close();
    RunFor(1000);
    ASSERT_TRUE(PendingRequests.AutoMode || PendingRequests.Reboot);

    ChooseInTheList(2);
    RunFor(1000);
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 0);
    EXPECT_TRUE(PickWaitsShown().contains(QStringLiteral("PELM02")))
        << PickWaitsShown().toStdString();

    const int secondReboots = second_->reboots();
    const bool secondManual = second_->isManual();
    // Online scans the link and goes on line as the program does.
    rec_.ops.ScanDevice = &pelm::ScanDevice;
    rec_.ops.GoOnline = [] { pelm::GoOnline(); };
    rec_.clear();
    PostCommandWord(QStringLiteral("Online"));
    RunFor(6000);
    EXPECT_FALSE(pelm_->isManual());
    EXPECT_GT(pelm_->reboots(), reboots);
    EXPECT_EQ(second_->reboots(), secondReboots);
    EXPECT_EQ(second_->isManual(), secondManual);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 1);
    EXPECT_EQ(PickWaitsShown(), QString()) << rec_.calls().join(' ').toStdString();
    TestState = TestStates::None;
    delete form.data();
}

}  // namespace bank_test_restores_pick_review_probe
}  // namespace pelm::test
