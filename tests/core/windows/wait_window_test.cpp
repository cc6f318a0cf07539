// The wait window: its lines, bar and colour, and Cancel stopping a long operation between
// two items without interrupting the device work of an item.

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/CommandWords.h"
#include "core/windows/frmWait.h"
#include "devices/main/CommandsFixture.h"

namespace pelm {
namespace {

using test::T;

// Drives the wait window through the same calls the long operations use, with device writes
// recorded by the commands fixture.
class WaitWindow : public test::CommandsFixture {
  protected:
    // A test may leave the window open; it is deleted so that the next test's Wait_Start makes a
    // new one.
    ~WaitWindow() override { delete FindWaitForm(); }

    // A cancellable operation as the long operations run it: one write per item.
    int WriteItems(int count) {
        // Cleared first, because a Cancel from an earlier operation would otherwise stop this one
        // at its first item.
        WaitCancel = false;
        Wait_Start(static_cast<int16_t>(count), QStringLiteral("Writing"));
        int done = 0;
        for (int i = 1; i <= count; ++i) {
            Wait_Text(QStringLiteral("Item %1").arg(i));
            Wait_Step(static_cast<int16_t>(i));
            // Wait_Step lets events through, so a Cancel pressed meanwhile is seen here, before
            // the item's write and never during it.
            if (WaitCancel) {
                break;
            }
            // Item i writes value i at 0x1E00 + i: item 1 is recorded as "1e01=1".
            EXPECT_TRUE(ModBusQuery(kPelm, 6, 0x1E00 + i, i));
            ++done;
        }
        // The line is cleared before closing; after a Cancel the window is already gone and both
        // calls do nothing.
        Wait_Text(QString());
        Wait_Close();
        return done;
    }

    // Presses Cancel while the window shows the given second line.
    void CancelAt(const QString& line) {
        // Runs each time events are let through; the WaitCancel test makes it press Cancel once,
        // and only when the second line matches.
        rec_.onEvents = [line](int) {
            frmWait* w = FindWaitForm();
            if (w != nullptr && !WaitCancel && w->Label2()->text() == line) {
                w->Command1()->click();
            }
        };
    }
};

TEST_F(WaitWindow, StartShowsTheLinesAndAnEmptyBar) {
    Wait_Start(0, QString());
    frmWait* w = FindWaitForm();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w->Label1()->text(), T(33));
    EXPECT_EQ(w->Command1()->text(), T(28));
    EXPECT_EQ(w->barWait()->minimum(), 0);
    // A count of 0 still gives the bar a maximum of 1.
    EXPECT_EQ(w->barWait()->maximum(), 1);
    EXPECT_EQ(w->barWait()->value(), 0);
    EXPECT_EQ(w->barWait()->palette().color(QPalette::Highlight), QColor(235, 104, 60));

    Wait_Start(20, QStringLiteral("Reading page B"));
    // A second start reuses the open window and resets its title and maximum.
    EXPECT_EQ(FindWaitForm(), w);
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("Reading page B"));
    EXPECT_EQ(w->barWait()->maximum(), 20);
    Wait_Text(QStringLiteral("Parameter 7"));
    EXPECT_EQ(w->Label2()->text(), QStringLiteral("Parameter 7"));
}

TEST_F(WaitWindow, StepsBeyondTheBarLeaveItButStillLetEventsThrough) {
    Wait_Start(10, QStringLiteral("Writing"));
    QProgressBar* bar = FindWaitForm()->barWait();
    Wait_Step(4);
    EXPECT_EQ(bar->value(), 4);
    rec_.clear();
    // A step above the maximum, or below zero, leaves the bar as it was but still lets events
    // through.
    Wait_Step(11);
    EXPECT_EQ(bar->value(), 4);
    EXPECT_TRUE(rec_.called(QStringLiteral("events")));
    Wait_Step(-1);
    EXPECT_EQ(bar->value(), 4);
    // A step equal to the maximum is taken.
    Wait_Step(10);
    EXPECT_EQ(bar->value(), 10);
}

TEST_F(WaitWindow, ItSitsInTheMiddleOfTheMainWindow) {
    MainWindow().setGeometry(100, 80, 1000, 700);
    MainWindow().show();
    Wait_Start(5, QString());
    const QRect main = MainWindow().frameGeometry();
    const QRect wait = FindWaitForm()->geometry();
    // Centred on the main window's frame, within 2 pixels for rounding.
    EXPECT_NEAR(wait.center().x(), main.center().x(), 2);
    EXPECT_NEAR(wait.center().y(), main.center().y(), 2);
}

TEST_F(WaitWindow, CancelStopsALongOperationBetweenItems) {
    ClearRecords();
    CancelAt(QStringLiteral("Item 3"));
    EXPECT_EQ(WriteItems(10), 2);
    EXPECT_TRUE(WaitCancel);
    // Cancel at item 3 is seen before its write, so only items 1 and 2 were written.
    EXPECT_EQ(Writes(), (QStringList{"1:1e01=1", "1:1e02=2"}));
    EXPECT_EQ(FindWaitForm(), nullptr);

    // The next operation starts afresh, with a new window.
    rec_.onEvents = nullptr;
    ClearRecords();
    // WriteItems clears WaitCancel and Wait_Start makes a new window, so all three items are
    // written.
    EXPECT_EQ(WriteItems(3), 3);
    EXPECT_FALSE(WaitCancel);
}

TEST_F(WaitWindow, CancelBeforeTheFirstStepIsSeenAtTheFirstTest) {
    ClearRecords();
    CancelAt(QStringLiteral("Item 1"));
    // Cancel at the first item comes before any write, so nothing is written.
    EXPECT_EQ(WriteItems(5), 0);
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(WaitWindow, EscapeIsCancel) {
    Wait_Start(5, QString());
    QTest::keyClick(FindWaitForm(), Qt::Key_Escape);
    EXPECT_TRUE(WaitCancel);
    EXPECT_EQ(FindWaitForm(), nullptr);
    // Nothing comes back when the operation goes on regardless.
    Wait_Step(2);
    Wait_Text(QStringLiteral("late"));
    EXPECT_EQ(FindWaitForm(), nullptr);
}

TEST_F(WaitWindow, CancelStopsTheStructureGenerationBetweenItsStages) {
    rec_.ops.LeggoDev_StrutturaParametri = [this] {
        rec_.record(QStringLiteral("LeggoDev_StrutturaParametri"));
        CancelAt(QStringLiteral("Item 2"));
        WriteItems(4);
    };
    PendingRequests.ToolbarCommand = QStringLiteral("GeneraStruttura");
    GestioneToolbar();
    // Cancelled during its first stage, the generation runs no later operation.
    EXPECT_EQ(rec_.operations(), QStringList{"LeggoDev_StrutturaParametri"});
}

TEST_F(WaitWindow, LooksLikeAWaitWindow) {
    Wait_Start(10, QStringLiteral("Reading the setup from the device"));
    Wait_Text(QStringLiteral("Page B - parameter 7"));
    Wait_Step(7);
    // A picture of a window part way through, kept beside the test binary for looking at.
    ASSERT_TRUE(
        FindWaitForm()->grab().save(QStringLiteral(PELM_TEST_BINARY_DIR "/wait_window.png")));
}

}  // namespace
}  // namespace pelm
