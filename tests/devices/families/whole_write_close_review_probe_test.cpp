#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <string>

#include "core/MainLoop.h"
#include "devices/families/PageInfo.h"
#include "devices/families/frmPageInfo.h"
#include "sim/SimEeprom.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

// "Changes not yet sent to the instrument will be lost", the question of a close that would drop
// an edit.
constexpr int kDropEditsQuestion = 102;

class WholeWriteCloseProbe : public ::testing::Test {
  protected:
    ~WholeWriteCloseProbe() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

struct Seen {
    int dropQuestions = 0;
    QString lastLine;  // what the controller holds in the page's last line after the job
};

QString lastLineHeld(SimInstallation& installation) {
    sim::SimController* tarv = installation.engine.controller(1);
    if (tarv == nullptr) {
        return {};
    }
    QString last;
    for (int column = 1; column <= kPageInfoColumns; ++column) {
        last += QChar(tarv->eeprom().byte(PageInfoAddress(7, column)));
    }
    return last;
}

// Shows: the close box (or Esc) inside the information page's write asks "Changes not yet sent
// to the instrument will be lost" and, answered Yes, the write goes on whole all the same: the
// changes the operator agreed to lose stand on the controller, the last line typed included. What
// the question tells is not what happens (either answer leaves the controller the same), and the
// write waits on the question half-way while it is up: the controller shows half of the new page
// for as long as the operator leaves the box unanswered.
TEST_F(WholeWriteCloseProbe, DISABLED_ACloseInsideAWholeWriteTellsNoLossThatDoesNotHappen) {
    for (const Disturbance close : {Disturbance::Close, Disturbance::Escape}) {
        SCOPED_TRACE(DisturbanceName(close).toStdString());
        Seen seen;
        JobScenario scenario;
        scenario.setUp = [](SimInstallation& installation) {
            TarvOnLineAtSlotOne(installation, 3);
            installation.prompts.defaultAnswer = PromptAnswer::Yes;
        };
        scenario.open = [](SimInstallation&) {
            QWidget* window = ShownForm("frmPageInfo");
            auto* page = qobject_cast<frmPageInfo*>(window);
            page->txtLine(0)->setText(QStringLiteral("Operator's text"));
            QTest::keyClicks(page->txtLine(7), QStringLiteral("Operator's last line"));
            return window;
        };
        scenario.start = [&seen](SimInstallation& installation, QWidget*) {
            PendingRequests.PageInfoWrite = true;
            ASSERT_TRUE(MainLoopPass());
            const QString drop = GetText(kDropEditsQuestion);
            for (const RecordingPrompts::Shown& shown : installation.prompts.shown) {
                if (shown.text.startsWith(drop)) {
                    ++seen.dropQuestions;
                }
            }
            seen.lastLine = lastLineHeld(installation);
        };
        scenario.answerAtClose = PromptAnswer::Yes;
        const JobRun run = RunJob(scenario, close);
        ASSERT_TRUE(run.disturbed) << "the close came after the write";
        const bool lossTold = seen.dropQuestions > 0;
        const bool written = seen.lastLine == QStringLiteral("Operator's last line");
        EXPECT_TRUE(written) << "the write was cut short: " << seen.lastLine.toStdString();
        EXPECT_FALSE(lossTold && written)
            << "the operator agreed to lose changes that then went to the controller";
    }
}

}  // namespace
}  // namespace pelm::test
