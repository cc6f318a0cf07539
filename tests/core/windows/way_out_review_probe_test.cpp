// Review probes of the ways out met in a modal box holding an edit: a session's end the operator
// stopped by keeping his edit, and a later session's end that finds the same box still open.

#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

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

    struct Box {
        const char* name;
        // Makes the box and gives the line the operator types into.
        std::function<QDialog*(QLineEdit*&)> make;
    };

    // A value box over a setup page, and the options window, as their windows show them.
    [[nodiscard]] static std::vector<Box> boxes() {
        return {
            {"value box",
             [](QLineEdit*& line) {
                 auto* box = new frmInput(&MainWindow());
                 box->BasVal()->setText(QStringLiteral("12"));
                 line = box->BasVal();
                 return box;
             }},
            {"options",
             [](QLineEdit*& line) {
                 OnlineBeforeOptions = CurrentInstrument.Online;
                 CaricaOpzioniConnessione();
                 auto* box = new frmOptions(&MainWindow());
                 box->SSTab1->setCurrentIndex(frmOptions::TabInstruments);
                 line = box->txtDesc;
                 return box;
             }},
        };
    }

    // Shows the box modally from inside the main loop with "34" typed over its line;
    // `meanwhile` runs once it waits, and leaves it open or closed.
    void runModal(const Box& box, const std::function<void(QDialog*)>& meanwhile) {
        QEventLoop mainLoop;
        QTimer::singleShot(0, &mainLoop, [&] {
            QLineEdit* line = nullptr;
            const QPointer<QDialog> dialog = box.make(line);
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

// A session's end finds a modal box (the value box, Options) with a typed value; the operator is
// there and keeps it (No), so that end is over. Later the session ends again (a new end, not a
// repeat inside the first: the first was stopped). The box, still open with the same edit, is
// asked again: were it remembered as asked for the life of the process, its close would be
// refused without a question and without stopping the end, the end would come back every 100 ms
// for ever, and the session, tired of waiting, would kill the program with the edit lost unasked
// and the closing steps (databases, waiting samples, lock) never run.
TEST_F(WayOutReviewProbe, ASecondSessionEndAsksTheBoxThatKeptItsEditAgain) {
    for (const Box& box : boxes()) {
        SCOPED_TRACE(box.name);
        questions_ = 0;
        loop.clear();
        prompts.answer(PromptAnswer::No);
        int questionsAfterFirst = -1;
        bool askedAgain = false;
        bool secondEndSettled = false;
        runModal(box, [&](QDialog* dialog) {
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
                dialog->reject();  // the operator's own Cancel, later
            }
        });
        EXPECT_EQ(questionsAfterFirst, 1);
        EXPECT_TRUE(askedAgain)
            << "the second session's end does not ask the box that holds an edit";
        EXPECT_TRUE(secondEndSettled) << "the second session's end neither goes on nor stops";
        EXPECT_FALSE(loop.called(QStringLiteral("EndProcess")));
    }
}

}  // namespace
}  // namespace pelm
