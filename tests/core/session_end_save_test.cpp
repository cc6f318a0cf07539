// A session's end and the settings file: what the signal keeps at once asks nothing, the way out
// writes the file once and logs a failure without a box, and the signal again while the end waits
// for a job is the session insisting.

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

#include "base/DeviceJob.h"
#include "base/SessionEndState.h"
#include "core/LoopFixture.h"
#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "devices/families/frmPageInfo.h"
#include "state/AppFolders.h"
#include "state/CustomSettings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

class SessionEndSave : public test::LoopFixture {
  protected:
    SessionEndSave() {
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

    ~SessionEndSave() override {
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        delete page_.data();
        SettingsHooks = {};
        AppFolders = {};
        CustomSettings = {};
        CloseTextDatabase();
    }

    // No save can write the file: the key that encrypts the password cannot be made.
    void settingsCannotBeWritten() const {
        const QString key = PasswordKeyPath(user_.path());
        QFile::remove(key);
        ASSERT_TRUE(QDir().mkpath(key));
    }

    // A window with a line typed and not written: its close asks (question 102).
    void openPageWithAnEdit() {
        rec_.ops.AskConfirm = [this](const QString& text, bool plain) {
            ++questions_;
            if (onQuestion_) {
                onQuestion_();
            }
            return AskConfirm(text, plain);
        };
        page_ = new frmPageInfo(&window_);
        page_->setWindowTitle(QStringLiteral("Information page"));  // no translations here
        page_->show();
        QTest::keyClicks(page_->txtLine(2), QStringLiteral("Hall B"));
        rec_.clear();
    }

    [[nodiscard]] int criticalBoxes() const {
        return static_cast<int>(
            std::count_if(prompts_.shown.begin(), prompts_.shown.end(), [](const auto& shown) {
                return shown.kind == test::RecordingPrompts::Kind::Message &&
                       shown.icon == PromptIcon::Critical;
            }));
    }

    [[nodiscard]] bool ended() const { return rec_.called(QStringLiteral("EndProcess")); }

    test::TempDir user_;
    frmMain window_;
    QPointer<frmPageInfo> page_;
    int questions_ = 0;
    std::function<void()> onQuestion_;
};

// The settings file cannot be written, and the session ends (twice, as a session manager repeats
// its signal). Neither what the signal keeps at once nor the way out's own save shows a box: one
// would wait for an answer the session does not wait for (a single signal would never end the
// program). The failure is noted in the debug log.
TEST_F(SessionEndSave, AFailedSaveAtASessionsEndIsLoggedWithoutABox) {
    ASSERT_NO_FATAL_FAILURE(settingsCannotBeWritten());
    const test::LogCapture log;
    prompts_.shown.clear();
    TakeSessionEnd();
    TakeSessionEnd();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, 60000));
    EXPECT_EQ(criticalBoxes(), 0) << "a box waits at a session's end";
    EXPECT_FALSE(log.lines(QStringLiteral("[SalvaOpzioni] cannot write")).isEmpty())
        << log.all().join(QLatin1Char('|')).toStdString();
}

// The settings are kept as the session's end comes, before a window's question waits. Nothing
// changed them by the time the way out runs: the file is written once, not again (a save
// replaces the file, so the file the first save left still stands, its bytes as they were).
TEST_F(SessionEndSave, TheSettingsAreWrittenOncePerWayOut) {
    openPageWithAnEdit();
    const QString settings = SettingsFilePath();
    const auto inode = [&settings] {
        struct stat info {};
        return ::stat(QFile::encodeName(settings).constData(), &info) == 0 ? info.st_ino : 0;
    };
    ino_t keptAs = 0;
    QByteArray kept;
    onQuestion_ = [&] {
        ASSERT_TRUE(QFile::exists(settings)) << "not kept before the question";
        keptAs = inode();
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        kept = file.readAll();
    };
    prompts_.answer(PromptAnswer::Yes);
    TakeSessionEnd();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, 60000));
    EXPECT_EQ(questions_, 1);
    ASSERT_NE(keptAs, ino_t{0});
    EXPECT_EQ(inode(), keptAs) << "the settings were written again";
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
}

// A session's end comes while a job runs (inside its wait) and a window holds an edit: the end
// waits for the job rather than cut it short for a question the operator may answer No. The
// signal again is the session insisting: the job is asked to end at its next request (as a
// window's own "Yes" asks its job), and the end goes on, the edit dropped and named in the log.
TEST_F(SessionEndSave, TheSignalAgainWhileTheEndWaitsForAJobEndsTheJob) {
    openPageWithAnEdit();
    const test::LogCapture log;
    const QString title = page_->windowTitle();
    bool askedAfterFirst = true;
    bool askedAfterSecond = false;
    QEventLoop outer;
    QTimer::singleShot(0, &outer, [&] {
        RunDeviceJob(QStringLiteral("a long read"), [&] {
            QEventLoop wait;  // the job's wait for its reply
            QTimer::singleShot(0, &wait, [&] {
                TakeSessionEnd();
                askedAfterFirst = DeviceJob::EndAsked();
                TakeSessionEnd();
                askedAfterSecond = DeviceJob::EndAsked();
                wait.quit();
            });
            wait.exec();
        });
        // Back in the main loop: the end that waited comes back and takes the way out.
        static_cast<void>(QTest::qWaitFor([this] { return ended(); }, 60000));
        outer.quit();
    });
    outer.exec();
    EXPECT_FALSE(askedAfterFirst) << "a job cut short for a question";
    EXPECT_TRUE(askedAfterSecond) << "the signal again leaves the job running";
    EXPECT_TRUE(ended());
    EXPECT_EQ(questions_, 0) << "asked after the session insisted";
    EXPECT_TRUE(
        log.contains(QStringLiteral("[SessionEnd] the edits not sent are dropped: ") + title))
        << log.all().join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace pelm
