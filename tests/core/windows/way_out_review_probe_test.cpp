// Review probes of the ways out met in a modal box holding an edit: a session's end the operator
// stopped by keeping his edit, and a later session's end that finds the same box still open.

#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "base/NestedWait.h"
#include "base/SessionEndState.h"
#include "core/OptionsFixture.h"
#include "core/Startup.h"
#include "setup/pages/frmInput.h"
#include "texts/AskConfirm.h"

namespace pelm {
namespace {

class WayOutReviewProbe : public test::OptionsFixture {
  protected:
    void SetUp() override {
        OptionsFixture::SetUp();
        loop.ops.AskConfirm = [this](const QString& text, bool plain) {
            ++questions_;
            return AskConfirm(text, plain);
        };
        SetProgramStage(ProgramStage::Running);
    }

    void TearDown() override {
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        OptionsFixture::TearDown();
    }

    // A value box over a setup page, shown modally from inside the main loop with "34" typed
    // over its value; `meanwhile` runs once it waits, and leaves it open or closed.
    void runValueBox(const std::function<void(QDialog*)>& meanwhile) {
        QEventLoop mainLoop;
        QTimer::singleShot(0, &mainLoop, [&] {
            auto* box = new frmInput(&MainWindow());
            box->BasVal()->setText(QStringLiteral("12"));
            QLineEdit* line = box->BasVal();
            const QPointer<QDialog> dialog = box;
            QTimer::singleShot(0, dialog, [&, dialog, line] {
                line->selectAll();
                QTest::keyClicks(line, QStringLiteral("34"));
                meanwhile(dialog);
            });
            {
                const NestedWait wait(WaitKind::User);
                dialog->exec();
            }
            delete dialog.data();
            mainLoop.quit();
        });
        mainLoop.exec();
    }

    int questions_ = 0;
};

// FAULT (DISABLED): a session's end finds the value box with a typed value; the operator is there
// and keeps it (No), so that end is over. Later the session ends again (a new end, not a repeat
// inside the first: the first was stopped). The box, still open with the same edit, is never
// asked again: the window is remembered as asked for the life of the process, so the close of the
// box is refused without a question and without stopping the end, and the end comes back every
// 100 ms for ever. The operator is told nothing, the end neither goes on nor stops, and the
// session, tired of waiting, kills the program with the edit lost unasked.
TEST_F(WayOutReviewProbe, DISABLED_ASecondSessionEndAsksTheBoxThatKeptItsEditAgain) {
    prompts.answer(PromptAnswer::No);
    int questionsAfterFirst = -1;
    bool askedAgain = false;
    bool secondEndSettled = false;
    runValueBox([&](QDialog* dialog) {
        TakeSessionEnd();
        static_cast<void>(
            QTest::qWaitFor([&] { return questions_ > 0 || !dialog->isVisible(); }, 60000));
        questionsAfterFirst = questions_;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(SessionEndUnderWay());
        // The session ends again, later.
        TakeSessionEnd();
        askedAgain = QTest::qWaitFor([&] { return questions_ > questionsAfterFirst; }, 10000);
        // Kept again (No) the end is over; let go it would close the box and end.
        secondEndSettled = !SessionEndUnderWay() || !dialog->isVisible();
        SessionEndStopped();
        if (dialog->isVisible()) {
            dialog->reject();  // the test's own way out
        }
    });
    EXPECT_EQ(questionsAfterFirst, 1);
    EXPECT_TRUE(askedAgain) << "the second session's end does not ask the box that holds an edit";
    EXPECT_TRUE(secondEndSettled) << "the second session's end neither goes on nor stops";
}

}  // namespace
}  // namespace pelm
