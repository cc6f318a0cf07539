#include <gtest/gtest.h>

#include <algorithm>

#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "base/Prompts.h"
#include "base/WholeWrite.h"
#include "core/MainLoop.h"
#include "modem/frmMdmParVesk.h"
#include "sim/SimEeprom.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/SetupJobs.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

// "Initialise the instrument's modem with the new parameters?", asked once the pages went whole.
constexpr int kInitialiseQuestionText = 3283;

class TarvPagesEndProbe : public ::testing::Test {
  protected:
    ~TarvPagesEndProbe() override {
        UserLogin = false;
        InitialConnectionDone = false;
        SetupJobs = {};
    }
};

// The Tarv modem pages window writes an identity the operator typed, a request per byte.
JobScenario tarvPagesWrite(int* initialiseAsked) {
    JobScenario scenario;
    scenario.setUp = [initialiseAsked](SimInstallation& installation) {
        TarvOnLineAtSlotOne(installation);
        // The window's own question at the end (the edit not sent yet) is let go.
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        *initialiseAsked = 0;
    };
    scenario.open = [](SimInstallation&) {
        auto* window = qobject_cast<frmMdmParVesk*>(ShownForm("frmMdmParVesk"));
        window->RxButton()->click();
        EXPECT_TRUE(MainLoopPass());
        return window;
    };
    scenario.start = [initialiseAsked](SimInstallation& installation, QWidget* window) {
        auto* w = qobject_cast<frmMdmParVesk*>(window);
        ASSERT_TRUE(w->TxButton()->isEnabled());
        w->box(QStringLiteral("QurId"))->setText(QStringLiteral("Operator's plant"));
        w->TxButton()->click();
        ASSERT_TRUE(MainLoopPass());
        for (const RecordingPrompts::Shown& shown : installation.prompts.shown) {
            if (shown.text == GetText(kInitialiseQuestionText)) {
                ++*initialiseAsked;
            }
        }
    };
    return scenario;
}

// Failed before the mend: the program's end (Exit, or a session's end) asked inside the Tarv modem pages' write
// waits for the write's last byte, as it should; but once the pages went whole, the job still asks
// "Initialise the instrument's modem with the new parameters?" (and restarts the controller)
// inside the end. The box that follows it ("the controller restarts ... go on line again") is kept
// from the end as one that "would only hold the end"; this question holds it the same way: a
// session's end with nobody at the machine waits on it until the session's closer answers No, and
// at Exit the operator who chose to leave is asked about the controller's modem. Undisturbed, the
// question is asked once (the reference), so the probe compares the two runs.
TEST_F(TarvPagesEndProbe, NoQuestionHoldsTheProgramsEndAfterAWholePagesWrite) {
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        int asked = 0;
        std::vector<int> askedPerRun;
        const JobScenario scenario = tarvPagesWrite(&asked);
        const EndInsideAWrite run = EndTheProgramInsideTheWrite(
            scenario, end,
            [&asked, &askedPerRun](SimInstallation&, bool) { askedPerRun.push_back(asked); });
        ASSERT_TRUE(run.asked) << "the end came after the write";
        ASSERT_EQ(askedPerRun.size(), 2U);
        EXPECT_EQ(askedPerRun[0], 1) << "undisturbed, the question is asked once";
        // The pages go whole; the modem's menu command follows only the operator's Yes.
        const auto pages = [](const QList<sim::SimRequest>& writes) {
            return std::count_if(writes.begin(), writes.end(),
                                 [](const sim::SimRequest& r) { return r.reg != 0x2FF0; });
        };
        EXPECT_EQ(pages(run.writes), pages(run.reference)) << "the write was cut short";
        EXPECT_EQ(run.ended, 1);
        EXPECT_EQ(askedPerRun[1], 0) << "the question was asked inside the program's end";
    }
}

// "Changes not yet sent to the instrument will be lost", the question of a close that would drop
// an edit.
constexpr int kDropEditsQuestion = 102;

// Answers every question Yes, as the operator who lets the edits go, and notes whether a write
// that must go whole was under way, waiting, when the end's question came.
class AnswersInsideWholeWrite final : public Prompts {
  public:
    void message(const QString&, const QString&, PromptIcon) override {}
    bool question(const QString& text, const QString&) override {
        if (text.startsWith(GetText(kDropEditsQuestion)) && WholeWrite::UnderWay()) {
            ++askedHalfWay;
        }
        return true;
    }
    PromptAnswer questionWithCancel(const QString&, const QString&) override {
        return PromptAnswer::Yes;
    }
    bool okCancel(const QString&, const QString&, PromptIcon) override { return true; }
    void beep() override {}

    int askedHalfWay = 0;
};

// Failed before the mend: as for the information page, the end's question about the edits not sent comes inside
// the modem pages' write, which stands still half done while it waits (at a session's end, until
// the session signals again). Answered Yes, the pages go on whole all the same.
TEST_F(TarvPagesEndProbe, NoQuestionHoldsTheWholePagesWriteHalfWay) {
    AnswersInsideWholeWrite answers;
    int unused = 0;
    JobScenario scenario = tarvPagesWrite(&unused);
    const auto setUp = scenario.setUp;
    scenario.setUp = [&answers, setUp](SimInstallation& installation) {
        setUp(installation);
        setPrompts(&answers);
    };
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        answers.askedHalfWay = 0;
        const EndInsideAWrite run = EndTheProgramInsideTheWrite(scenario, end);
        setPrompts(nullptr);
        ASSERT_TRUE(run.asked) << "the end came after the write";
        EXPECT_EQ(run.ended, 1);
        EXPECT_EQ(std::count_if(run.writes.begin(), run.writes.end(),
                                [](const sim::SimRequest& r) { return r.reg != 0x2FF0; }),
                  std::count_if(run.reference.begin(), run.reference.end(),
                                [](const sim::SimRequest& r) { return r.reg != 0x2FF0; }));
        EXPECT_EQ(answers.askedHalfWay, 0)
            << "the end's question waited with the whole write half done";
    }
}

// Holds: the program's end asked inside the bank selection that comes before the pages' write
// (Exit, or a session's end): no byte of the pages goes, nothing is half written, and the
// program ends once.
TEST_F(TarvPagesEndProbe, TheProgramsEndJustBeforeThePagesWriteWritesNoByte) {
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        int asked = 0;
        JobScenario scenario = tarvPagesWrite(&asked);
        scenario.disturbAt = 1;
        const EndInsideAWrite run = EndTheProgramInsideTheWrite(scenario, end);
        ASSERT_TRUE(run.asked);
        EXPECT_EQ(run.ended, 1);
        const auto pageBytes = [](const QList<sim::SimRequest>& writes) {
            int count = 0;
            for (const sim::SimRequest& r : writes) {
                count += r.reg >= 0x8200 && r.reg < 0x8500 ? 1 : 0;
            }
            return count;
        };
        ASSERT_EQ(pageBytes(run.reference), 722) << "undisturbed, every byte goes";
        EXPECT_EQ(pageBytes(run.writes), 0) << "bytes of the pages went after the end was asked";
    }
}

}  // namespace
}  // namespace pelm::test
