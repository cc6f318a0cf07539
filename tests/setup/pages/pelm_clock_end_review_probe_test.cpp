// Reviewer's probe: the program's end (Exit, or a session's end) chosen while the Pelm clock's
// Transmit writes its fields. The end is the operator's: the program ends once, and no box
// reports the write broken off by it as a failure ("not taken") or holds the end behind it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "base/OpenWindows.h"
#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/RequestDispatch.h"
#include "setup/pages/PelmClock.h"
#include "setup/pages/frmClock.h"
#include "sim/SimPelmClock.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace pelm_clock_end_review_probe {

constexpr int kClockNotTaken = 3713;

class PelmClockEndReview : public ::testing::Test {
  protected:
    ~PelmClockEndReview() override {
        UserLogin = false;
        InitialConnectionDone = false;
        ClockRegisters = {};
    }
};

JobScenario ClockWrite() {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        installation.add(1, sim::Family::Pelm, 2);
        ScanDevice(false);
        CurrentInstrument.Slot = 1;
        CurrentInstrument.RequestedSlot = 1;
        GoOnline();
        ASSERT_TRUE(CurrentInstrument.Online);
        InitialConnectionDone = true;
        UserLogin = true;
        // The end asks about the typed date: the operator lets it go.
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) -> QWidget* {
        ShowForm(QStringLiteral("frmClock"), FormShow::Free);
        frmClock* window = FindClockForm();
        const char* typed[kClockFields] = {"20", "30", "10", "15", "06", "0", "2026"};
        for (int k = 0; k < kClockFields; ++k) {
            window->RtcText(k)->setText(QLatin1String(typed[k]));
        }
        window->RtcText_Change(Day);
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmClock*>(window)->TxButton()->click();
        GestioneRichieste();
    };
    // Inside the wait for the third field's write.
    scenario.disturbAt = 3;
    return scenario;
}

// Exit and a session's end, each inside the clock's field writes: the program ends once, and the
// write broken off by that end is not reported as not taken.
TEST_F(PelmClockEndReview, AnEndInsideTheClocksWriteEndsQuietly) {
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        QStringList boxes;
        const EndInsideAWrite run = EndTheProgramInsideTheWrite(
            ClockWrite(), end, [&boxes](SimInstallation& installation, bool) {
                for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
                    if (s.kind == RecordingPrompts::Kind::Message) {
                        boxes << s.text;
                    }
                }
            });
        ASSERT_TRUE(run.asked) << "the end came after the write";
        EXPECT_EQ(run.ended, 1);
        EXPECT_FALSE(boxes.contains(GetText(kClockNotTaken))) << boxes.join('|').toStdString();
    }
}

// Two Pelms, slot 1 in use, its clock window open with a date typed. The operator clicks Transmit;
// inside the wait for the third field's write he picks slot 2 in the list. The pick waits for the
// write: meanwhile the list shows slot 1 and the status bar names slot 2 as waiting. The clock
// reaches slot 1 whole (its fields and the Apply), nothing of it reaches slot 2, and once the
// write is over slot 2 is current and the list shows it.
TEST_F(PelmClockEndReview, APickDuringTheClocksWriteWaitsToldAndTheClockGoesWholeToItsController) {
    SimInstallation installation;
    ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
    SlotOneCurrentAndOnLine();
    ASSERT_NE(InstrumentAt(installation, 2, sim::Family::Pelm, 2), nullptr);
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PassServingRequests();
    ShowForm(QStringLiteral("frmClock"), FormShow::Free);
    frmClock* window = FindClockForm();
    ASSERT_NE(window, nullptr);
    PassServingRequests();
    const char* typed[kClockFields] = {"20", "30", "10", "15", "06", "0", "2026"};
    for (int k = 0; k < kClockFields; ++k) {
        window->RtcText(k)->setText(QLatin1String(typed[k]));
    }
    window->RtcText_Change(Day);
    installation.engine.clearRequests();
    installation.prompts.shown.clear();

    int listInside = -1;
    QString waitingInside;
    int writes = 0;
    const QMetaObject::Connection hook = QObject::connect(
        &installation.engine, &sim::SimEngine::requestHandled, &installation.engine,
        [&](const sim::SimRequest& r) {
            if (r.function != 6 || ++writes != 3) {
                return;
            }
            QTimer::singleShot(0, [&] {
                events->InstList_Click(1);
                listInside = MainWindow().InstList()->currentIndex();
                const Label* panel = MainWindow().lblPickWaits();
                waitingInside = panel->isVisibleTo(&MainWindow()) ? panel->text() : QString();
            });
        });
    window->TxButton()->click();
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    QObject::disconnect(hook);
    ASSERT_GE(writes, 3) << "the clock was not written";
    EXPECT_EQ(listInside, 0);
    EXPECT_TRUE(waitingInside.contains(QStringLiteral("BANK 2"))) << waitingInside.toStdString();
    EXPECT_EQ(installation.engine.controller(1)->extension<sim::SimPelmClock>()->applies(), 1);
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 || r.function == 16) {
            EXPECT_EQ(r.address, 1) << r.trace().toStdString();
        }
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 1);
    while (frmClock* form = FindClockForm()) {
        delete form;
    }
}

}  // namespace pelm_clock_end_review_probe
}  // namespace pelm::test
