// Reviewer's probe: a pick made while the capacitor-bank test holds its controller, taken back by
// choosing the controller in use in the instrument list.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include "setup/pages/BankTestFixture.h"
#include "state/SetupJobs.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

class BankTestPickBack : public BankTestFixture {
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

// The test waits for Finish; PELM02 is picked, and the operator is told it waits for the test
// (box and status bar), the list showing PELM01 again. He chooses PELM01 in the list, to stay with
// the controller in use: the list's index does not change, but the choice is heard and takes the
// pick back. The status bar says nothing more, and once Finish has served the restores the
// program stays at PELM01.
TEST_F(BankTestPickBack, ChoosingTheControllerInUseTakesBackAPickTheTestHolds) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ChooseInTheList(2);
    ASSERT_EQ(CurrentInstrument.RequestedSlot, 2);
    ASSERT_EQ(MainWindow().InstList()->currentIndex(), 0);
    ASSERT_EQ(PickWaitsShown(), QStringLiteral("T9031b PELM02"));

    ChooseInTheList(1);
    EXPECT_EQ(CurrentInstrument.RequestedSlot, 1);
    EXPECT_EQ(PickWaitsShown(), QString());

    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    RunFor(1000);
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 0);
}

}  // namespace
}  // namespace pelm::test
