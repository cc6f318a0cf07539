#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <string>

#include "base/Prompts.h"
#include "base/SessionEndState.h"
#include "base/WholeWrite.h"
#include "core/MainLoop.h"
#include "core/Startup.h"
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

// Failed before the mend: the close box (or Esc) inside the information page's write asks "Changes not yet sent
// to the instrument will be lost" and, answered Yes, the write goes on whole all the same: the
// changes the operator agreed to lose stand on the controller, the last line typed included. What
// the question tells is not what happens (either answer leaves the controller the same), and the
// write waits on the question half-way while it is up: the controller shows half of the new page
// for as long as the operator leaves the box unanswered.
TEST_F(WholeWriteCloseProbe, ACloseInsideAWholeWriteTellsNoLossThatDoesNotHappen) {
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

// Failed before the mend: the same at the program's end (Exit, or a session's end) inside the information page's
// write: the way out asks "Changes not yet sent to the instrument will be lost", the operator lets
// them go, and the write goes on whole all the same: the controller holds every change he agreed
// to lose.
TEST_F(WholeWriteCloseProbe, TheProgramsEndInsideAWholeWriteTellsNoLossThatDoesNotHappen) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        TarvOnLineAtSlotOne(installation, 4);
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) {
        auto* page = qobject_cast<frmPageInfo*>(ShownForm("frmPageInfo"));
        page->txtLine(0)->setText(QStringLiteral("Operator's text"));
        QTest::keyClicks(page->txtLine(7), QStringLiteral("Operator's last line"));
        return static_cast<QWidget*>(page);
    };
    scenario.start = [](SimInstallation&, QWidget*) {
        PendingRequests.PageInfoWrite = true;
        ASSERT_TRUE(MainLoopPass());
    };
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        Seen seen;
        const EndInsideAWrite run = EndTheProgramInsideTheWrite(
            scenario, end, [&seen](SimInstallation& installation, bool) {
                seen = {};
                const QString drop = GetText(kDropEditsQuestion);
                for (const RecordingPrompts::Shown& shown : installation.prompts.shown) {
                    if (shown.text.startsWith(drop)) {
                        ++seen.dropQuestions;
                    }
                }
                seen.lastLine = lastLineHeld(installation);
            });
        ASSERT_TRUE(run.asked) << "the end came after the write";
        EXPECT_EQ(run.ended, 1);
        const bool written = seen.lastLine == QStringLiteral("Operator's last line");
        EXPECT_TRUE(written) << "the write was cut short: " << seen.lastLine.toStdString();
        EXPECT_FALSE(seen.dropQuestions > 0 && written)
            << "the operator agreed to lose changes that then went to the controller";
    }
}

// Answers every question Yes, as the operator who lets the edits go, and notes whether a write
// that must go whole was under way, waiting, when the question came.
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

// Failed before the mend: the end's question comes inside the write's own wait, so the write stands still, half
// done, for as long as the question waits. At a session's end nobody answers it until the session
// signals again: a session that kills the program instead leaves the controller the half page the
// whole write was made to spare it.
TEST_F(WholeWriteCloseProbe, NoQuestionHoldsAWholeWriteHalfWay) {
    AnswersInsideWholeWrite answers;
    JobScenario scenario;
    scenario.setUp = [&answers](SimInstallation& installation) {
        TarvOnLineAtSlotOne(installation, 4);
        setPrompts(&answers);
    };
    scenario.open = [](SimInstallation&) {
        auto* page = qobject_cast<frmPageInfo*>(ShownForm("frmPageInfo"));
        page->txtLine(0)->setText(QStringLiteral("Operator's text"));
        QTest::keyClicks(page->txtLine(7), QStringLiteral("Operator's last line"));
        return static_cast<QWidget*>(page);
    };
    scenario.start = [](SimInstallation&, QWidget*) {
        PendingRequests.PageInfoWrite = true;
        ASSERT_TRUE(MainLoopPass());
    };
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        answers.askedHalfWay = 0;
        const EndInsideAWrite run = EndTheProgramInsideTheWrite(scenario, end);
        setPrompts(nullptr);
        ASSERT_TRUE(run.asked) << "the end came after the write";
        EXPECT_EQ(run.ended, 1);
        EXPECT_EQ(answers.askedHalfWay, 0)
            << "the end's question waited with the whole write half done";
    }
}

// Holds: the session signals again (it insists) while the information page's write goes on after
// its first signal: the write still goes to its last character, the changes stand whole on the
// controller, and the program ends once.
TEST_F(WholeWriteCloseProbe, ASessionThatInsistsInsideAWholeWriteLeavesItWholeAndEndsOnce) {
    int secondAt = 0;
    bool insisted = false;
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        TarvOnLineAtSlotOne(installation, 4);
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) {
        auto* page = qobject_cast<frmPageInfo*>(ShownForm("frmPageInfo"));
        page->txtLine(0)->setText(QStringLiteral("Operator's text"));
        QTest::keyClicks(page->txtLine(7), QStringLiteral("Operator's last line"));
        return static_cast<QWidget*>(page);
    };
    scenario.start = [&secondAt, &insisted](SimInstallation& installation, QWidget*) {
        int writes = 0;
        const QMetaObject::Connection again = QObject::connect(
            &installation.engine, &sim::SimEngine::requestHandled, &installation.engine,
            [&](const sim::SimRequest& r) {
                if (r.function != 6 || ++writes != secondAt || !SessionEndUnderWay()) {
                    return;
                }
                insisted = true;
                QTimer::singleShot(0, [] { TakeSessionEnd(); });
            });
        PendingRequests.PageInfoWrite = true;
        ASSERT_TRUE(MainLoopPass());
        QObject::disconnect(again);
    };
    QString lastLine;
    const EndInsideAWrite reference = EndTheProgramInsideTheWrite(scenario, ProgramEnd::Session);
    ASSERT_GT(reference.reference.size(), 8);
    // The first signal at the middle write, the second three quarters in.
    secondAt = static_cast<int>(reference.reference.size() * 3 / 4);
    const EndInsideAWrite run = EndTheProgramInsideTheWrite(
        scenario, ProgramEnd::Session, [&lastLine](SimInstallation& installation, bool) {
            lastLine = lastLineHeld(installation);
        });
    ASSERT_TRUE(run.asked);
    ASSERT_TRUE(insisted) << "the second signal came after the write";
    EXPECT_EQ(run.ended, 1);
    EXPECT_EQ(run.writes.size(), run.reference.size()) << "the write was cut short";
    EXPECT_EQ(lastLine, QStringLiteral("Operator's last line"));
}

}  // namespace
}  // namespace pelm::test
