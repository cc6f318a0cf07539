// A session's end that finds the operator in a modal box with something typed and not yet taken
// (a value box over a setup page, the options window): the box asks before the edit goes, as
// every window with an edit asks at an end, rather than being closed as Cancel without a word.

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "base/NestedWait.h"
#include "base/SessionEndState.h"
#include "core/OptionsFixture.h"
#include "core/Startup.h"
#include "setup/pages/frmInput.h"
#include "support/LogCapture.h"
#include "texts/AskConfirm.h"

namespace pelm {
namespace {

class SessionEndValueBox : public test::OptionsFixture {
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

    [[nodiscard]] std::vector<Box> boxes() {
        return {
            {"value box",
             [](QLineEdit*& line) {
                 auto* box = new frmInput(&MainWindow());
                 box->setAttribute(Qt::WA_DeleteOnClose);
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

    // Shows the box modally, as its window does, from inside the main loop; `meanwhile` runs
    // once it waits, after the operator typed, and leaves the box open or closed.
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

// The operator is there and keeps what he typed (No): the box stays, and the program goes on.
TEST_F(SessionEndValueBox, TheBoxAsksAndAKeptEditKeepsIt) {
    for (const Box& box : boxes()) {
        SCOPED_TRACE(box.name);
        questions_ = 0;
        loop.clear();
        prompts.answer(PromptAnswer::No);
        bool stayed = false;
        runModal(box, [&](QDialog* dialog) {
            TakeSessionEnd();
            // Asked now, or as the end comes back to the box (it may wait its turn).
            static_cast<void>(
                QTest::qWaitFor([&] { return questions_ > 0 || !dialog->isVisible(); }, 60000));
            stayed = dialog->isVisible();
            if (stayed) {
                dialog->reject();  // the operator's own Cancel, later
            }
        });
        EXPECT_EQ(questions_, 1);
        EXPECT_TRUE(stayed) << "closed as Cancel without a word";
        EXPECT_FALSE(SessionEndUnderWay()) << "the end goes on after the operator kept his edit";
        EXPECT_FALSE(loop.called(QStringLiteral("EndProcess")));
        SessionEndStopped();
    }
}

// Nobody answers, and the session signals again while the question waits: it insists. The
// question is closed, the edit dropped with the box's name in the debug log, and the end goes on
// through the way out.
TEST_F(SessionEndValueBox, TheSignalAgainDropsTheEditNamedInTheLog) {
    setPrompts(nullptr);  // the program's own boxes: the question waits
    for (const Box& box : boxes()) {
        SCOPED_TRACE(box.name);
        questions_ = 0;
        loop.clear();
        const test::LogCapture log;
        QString title;
        bool closed = false;
        runModal(box, [&](QDialog* dialog) {
            title = dialog->windowTitle();
            QTimer again;
            QObject::connect(&again, &QTimer::timeout, [&] {
                if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr) {
                    again.stop();
                    TakeSessionEnd();
                }
            });
            again.start(1);
            TakeSessionEnd();
            static_cast<void>(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 60000));
            again.stop();
            closed = !dialog->isVisible();
            if (!closed) {
                dialog->reject();  // the test's own way out of a deaf wait
            }
        });
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return loop.called(QStringLiteral("EndProcess")); }, 60000));
        EXPECT_EQ(questions_, 1);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(
            log.contains(QStringLiteral("[SessionEnd] the edits not sent are dropped: ") + title))
            << log.all().join(QLatin1Char('|')).toStdString();
        SessionEndStopped();
    }
    setPrompts(&prompts);
}

}  // namespace
}  // namespace pelm
