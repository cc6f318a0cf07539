// Reviewer's probe: the program's end (Exit, or a session's end) chosen while the Pelm clock's
// Transmit writes its fields. The end is the operator's: the program ends once, and no box
// reports the write broken off by it as a failure ("not taken") or holds the end behind it.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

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

}  // namespace pelm_clock_end_review_probe
}  // namespace pelm::test
