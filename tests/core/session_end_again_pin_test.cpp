// Review pin: a window (not a modal box) that holds an edit the operator kept at one session's
// end asks again at the next one, and the end stops again on his No.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "base/SessionEndState.h"
#include "core/LoopFixture.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "devices/families/frmPageInfo.h"
#include "state/AppFolders.h"
#include "state/CustomSettings.h"
#include "support/TempDir.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Sets up the text database, the English language, default settings and a temporary user folder,
// and puts the program in the Running stage so that a session end can be taken; the destructor
// puts each of these back.
class SessionEndAgainPin : public test::LoopFixture {
  protected:
    SessionEndAgainPin() {
        EXPECT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        SetLanguage(QStringLiteral("ENG"));
        CustomSettings = {};
        CustomSettings.DefPass = QStringLiteral("0000");
        CustomSettings.DefLang = QStringLiteral("ENG");
        AppFolders.UserDataDir = user_.path() + QLatin1Char('/');
        ForgetSettingsFileReading();
        SettingsHooks = {};
        SetProgramStage(ProgramStage::Running);
    }

    ~SessionEndAgainPin() override {
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        // page_ is null if the window is already gone, and deleting a null pointer does nothing.
        delete page_.data();
        SettingsHooks = {};
        AppFolders = {};
        CustomSettings = {};
        CloseTextDatabase();
    }

    test::TempDir user_;
    frmMain window_;
    // A QPointer turns null when the window is destroyed, so the test can tell whether a session
    // end closed it.
    QPointer<frmPageInfo> page_;
    int questions_ = 0;
};

TEST_F(SessionEndAgainPin, AKeptEditIsAskedAgainAtTheNextSessionEnd) {
    // Counts each question while still going through the real confirmation, whose prompt prompts_
    // answers No.
    rec_.ops.AskConfirm = [this](const QString& text, bool plain) {
        ++questions_;
        return AskConfirm(text, plain);
    };
    page_ = new frmPageInfo(&window_);
    page_->setWindowTitle(QStringLiteral("Information page"));
    page_->show();
    QTest::keyClicks(page_->txtLine(2), QStringLiteral("Hall B"));
    // Drops the calls recorded while typing, so only the session ends' calls are checked.
    rec_.clear();
    prompts_.answer(PromptAnswer::No);
    // In both rounds the kept edit must be asked about afresh (the count reaches 1, then 2), the
    // page stays open and EndProcess is never called.
    for (int end = 1; end <= 2; ++end) {
        SCOPED_TRACE(end);
        TakeSessionEnd();
        ASSERT_TRUE(QTest::qWaitFor([&] { return questions_ == end; }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([] { return !SessionEndUnderWay(); }, 60000));
        EXPECT_TRUE(page_ != nullptr && page_->isVisible());
        EXPECT_FALSE(rec_.called(QStringLiteral("EndProcess")));
    }
}

}  // namespace
}  // namespace pelm
