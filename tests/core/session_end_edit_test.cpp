// A session's end (its signal, as the event loop reads it) while a window holds an edit not yet
// sent: the program asks the window's question, for the operator may be there, but keeps at once
// what needs no answer, and takes the signal again as the session insisting.

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "base/Prompts.h"
#include "base/SessionEndState.h"
#include "core/LoopFixture.h"
#include "core/Startup.h"
#include "devices/families/frmPageInfo.h"
#include "state/AppFolders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "texts/AskConfirm.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

class SessionEndEdit : public test::LoopFixture {
  protected:
    SessionEndEdit() {
        AppFolders.UserDataDir = user_.path() + QLatin1Char('/');
        rec_.ops.AskConfirm = [](const QString& text, bool plain) {
            return AskConfirm(text, plain);
        };
        // The questions are the program's own boxes, answered (or closed) while they wait.
        setPrompts(nullptr);
        previousSave_ = SaveSettingsOnClose;
        SaveSettingsOnClose = [this](SaveFailure /*failure*/) {
            ++saves_;
            return true;
        };
        SetProgramStage(ProgramStage::Running);
        page_ = new frmPageInfo(&window_);
        page_->setWindowTitle(QStringLiteral("Information page"));  // no translations here
        page_->show();
        QTest::keyClicks(page_->txtLine(2), QStringLiteral("Hall B"));
        rec_.clear();
    }

    ~SessionEndEdit() override {
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        SaveSettingsOnClose = previousSave_;
        setPrompts(&prompts_);
        delete page_.data();
        AppFolders = {};
    }

    static QMessageBox* boxShown() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box != nullptr && box->isVisible() ? box : nullptr;
    }

    // Runs `meanwhile` once the next box waits for an answer.
    static void whileTheBoxWaits(std::function<void(QMessageBox*)> meanwhile) {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [then = std::move(meanwhile)] { then(boxShown()); });
    }

    static void settle() {
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    test::TempDir user_;
    frmMain window_;
    QPointer<frmPageInfo> page_;
    std::function<bool(SaveFailure)> previousSave_;
    int saves_ = 0;
};

// Nobody answers: the session signals again (a session manager repeats its signal before it
// kills). The question is closed and taken as "let go": the edit is lost, and the debug log names
// the window whose edit was dropped; the end goes on through the way out. The settings were
// written before the question waited: were the session to kill the program there, they are kept.
TEST_F(SessionEndEdit, TheSignalAgainWhileTheQuestionWaitsDropsTheEditAndEnds) {
    const test::LogCapture log;
    const QString title = page_->windowTitle();
    bool asked = false;
    int savedBeforeTheAnswer = 0;
    bool closedBySession = false;
    whileTheBoxWaits([&](QMessageBox* box) {
        asked = box != nullptr;
        savedBeforeTheAnswer = saves_;
        TakeSessionEnd();
        closedBySession = asked && !box->isVisible();
        if (asked && box->isVisible()) {
            box->button(QMessageBox::No)->click();  // the test's own way out of a deaf wait
        }
    });
    TakeSessionEnd();
    settle();

    EXPECT_TRUE(asked) << "the window's question was not asked";
    EXPECT_GE(savedBeforeTheAnswer, 1) << "the settings wait for the operator's answer";
    EXPECT_TRUE(closedBySession) << "the signal again left the question waiting";
    EXPECT_TRUE(rec_.called(QStringLiteral("EndProcess")));
    EXPECT_TRUE(page_ == nullptr || !page_->isVisible());
    EXPECT_TRUE(
        log.contains(QStringLiteral("[SessionEnd] the edits not sent are dropped: ") + title))
        << log.all().join(QLatin1Char('|')).toStdString();
}

// The operator is there and keeps his edit (No): the program goes on, the settings kept all the
// same. The session's end is over with the way out it asked: a later box (here one of the closing
// steps, once the operator leaves) waits for him and is not closed as a wait for nobody.
TEST_F(SessionEndEdit, AKeptEditStopsTheEndAndLaterBoxesWaitForTheOperator) {
    bool asked = false;
    whileTheBoxWaits([&](QMessageBox* box) {
        asked = box != nullptr;
        if (asked) {
            box->button(QMessageBox::No)->click();
        }
    });
    TakeSessionEnd();
    settle();
    ASSERT_TRUE(asked);
    EXPECT_GE(saves_, 1);
    EXPECT_FALSE(rec_.called(QStringLiteral("EndProcess")));
    ASSERT_TRUE(page_ != nullptr && page_->isVisible());

    bool stayed = false;
    whileTheBoxWaits([&](QMessageBox* box) {
        SetProgramStage(ProgramStage::Closing);
        stayed = box != nullptr && box->isVisible();
        if (stayed) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    prompts().message(QStringLiteral("A closing step's word"), QStringLiteral("pelm"),
                      PromptIcon::Information);
    EXPECT_TRUE(stayed) << "a box for the operator was closed as a wait for nobody";
}

}  // namespace
}  // namespace pelm
