// The program's end asked while the modem dials: a session's end (once, or insisted on) and
// Exit. The modem's own dialling is hung up, nothing is told to nobody, and the end asked is
// taken once the dial is over, never lost.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <functional>

#include "base/SessionEndState.h"
#include "core/EndProcess.h"
#include "core/Startup.h"
#include "modem/ModemFixture.h"
#include "modem/frmMdmCall.h"
#include "state/ModemState.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

// Sets up an end during a dial: a phone book entry to pick, a settings save that always succeeds,
// a process end that only counts, the program marked as running, and a call window on screen.
class DialEndReviewProbe : public ModemFixture {
  protected:
    void SetUp() override {
        ModemFixture::SetUp();
        phoneBook({{QStringLiteral("North plant"), QStringLiteral("0444 123456"), 2}});
        // The saver is swapped here and put back in TearDown, so later tests get the one they had.
        previousSave_ = SaveSettingsOnClose;
        SaveSettingsOnClose = [](SaveFailure) { return true; };
        // Counts each time the program would end, instead of ending the test process.
        setProcessEnd([this](int) { ++ended; });
        SetProgramStage(ProgramStage::Running);
        window = new frmMdmCall;
        window->show();
    }
    void TearDown() override {
        // window is a QPointer, so data() is null if the end already deleted the window, and
        // deleting null does nothing.
        delete window.data();
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        setProcessEnd({});
        SaveSettingsOnClose = previousSave_;
        ModemFixture::TearDown();
    }

    // Twenty rounds of events and deferred deletes let whatever the dial posted, such as the end
    // and the window's deletion, finish before the checks.
    void drain() {
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    int ended = 0;
    QPointer<frmMdmCall> window;

  private:
    std::function<bool(SaveFailure)> previousSave_;
};

TEST_F(DialEndReviewProbe, AnEndAskedDuringADialHangsUpAndThenEndsTheProgramOnce) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"a session's end", [] { TakeSessionEnd(); }},
        {"a session's end insisted on",
         [] {
             TakeSessionEnd();
             TakeSessionEnd();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An end taken in an earlier case may have deleted the window; a new one is made for this
        // case.
        if (window.isNull()) {
            window = new frmMdmCall;
            window->show();
        }
        ended = 0;
        modem.clearCommands();
        prompts.shown.clear();
        // An empty result keeps the dial ringing unanswered, so only the asked end can cut it
        // short.
        modem.setDialResult(QStringLiteral("0444 123456"), QString());  // rings on and on
        window->TelIndex()->setCurrentIndex(
            window->TelIndex()->findText(QStringLiteral("North plant")));
        window->TelIndex_Click();
        bool asked = false;
        // The end is asked once, at the first clock step after the modem has the dial command, so
        // it lands inside the dial's wait.
        clock.onStep = [this, &asked, &c] {
            if (!asked && modem.commands().contains(QStringLiteral("ATD 0444 123456"))) {
                asked = true;
                c.end();
            }
        };
        const qint64 start = clock.monotonicMs();
        window->DialButton()->click();
        clock.onStep = nullptr;
        drain();
        ASSERT_TRUE(asked);
        EXPECT_LT(clock.monotonicMs() - start, 60000) << "the end waited out the dial's minute";
        // The trailing ATH0 shows that the dial was hung up, not left to run out.
        EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATD 0444 123456", "ATH0"}));
        EXPECT_EQ(prompts.messages(), 0) << "a box at the end";
        EXPECT_FALSE(ModemState.Connected);
        EXPECT_FALSE(ModemState.Dialling);
        EXPECT_EQ(ended, 1) << "the end asked during the dial was lost or taken twice";
        SessionEndStopped();
    }
}

}  // namespace
}  // namespace pelm::test
