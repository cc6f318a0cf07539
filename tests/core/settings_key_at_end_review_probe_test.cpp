// The settings' save at a program's end and the key the stored password is sealed with. The end
// skips a save when nothing changed since this run last wrote the file, but writes again when the
// key went. These probes look beside that: a save that fails after it made a new key (a full disk
// stand-in: a per-file size limit that lets the 32-byte key through and not the settings file),
// and a key that is still there but is no longer the one the file was sealed with.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include "base/SessionEndState.h"
#include "core/LoopFixture.h"
#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "state/AppFolders.h"
#include "state/CustomSettings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

// A per-file size limit for this process while it stands; a write past it fails (EFBIG), as the
// program's own start-up has the signal it would raise ignored.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_ = ::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, old_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*old_)(int) = nullptr;
};

class SettingsKeyAtEndReviewProbe : public test::LoopFixture {
  protected:
    SettingsKeyAtEndReviewProbe() {
        EXPECT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        SetLanguage(QStringLiteral("ENG"));
        CustomSettings = {};
        CustomSettings.DefPass = QStringLiteral("0000");
        CustomSettings.DefLang = QStringLiteral("ENG");
        AppFolders.UserDataDir = user_.path() + QLatin1Char('/');
        ForgetSettingsFileReading();
        SettingsHooks = {};
        UnreadableStoredPassword.reset();
        SetOperatorUserPassword(kPassword);
        // The settings as this run last wrote them: an end has nothing new to write.
        EXPECT_TRUE(SalvaOpzioni());
        key_ = PasswordKeyPath(user_.path());
        EXPECT_TRUE(QFile::exists(key_));
        SetProgramStage(ProgramStage::Running);
        prompts_.shown.clear();
    }

    ~SettingsKeyAtEndReviewProbe() override {
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        UnreadableStoredPassword.reset();
        SettingsHooks = {};
        AppFolders = {};
        CustomSettings = {};
        CloseTextDatabase();
    }

    [[nodiscard]] bool ended() const { return rec_.called(QStringLiteral("EndProcess")); }

    // The session's end, as the session manager's signal brings it, through the way out.
    void sessionEnds() {
        TakeSessionEnd();
        ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, 60000));
    }

    [[nodiscard]] int criticalBoxes() const {
        return static_cast<int>(
            std::count_if(prompts_.shown.begin(), prompts_.shown.end(), [](const auto& shown) {
                return shown.kind == test::RecordingPrompts::Kind::Message &&
                       shown.icon == PromptIcon::Critical;
            }));
    }

    // Reads the file as the next start does.
    void startAgain() {
        UserPassword.clear();
        UnreadableStoredPassword.reset();
        ForgetSettingsFileReading();
        ASSERT_TRUE(LeggoOpzioni());
    }

    static inline const QString kPassword = QStringLiteral("SILVERBIRCH");
    test::TempDir user_;
    frmMain window_;
    QString key_;
};

// Control: the key goes while pelm runs, nothing else changes, the disk takes what is written.
// The session's end seals the password again and the next start reads it.
TEST_F(SettingsKeyAtEndReviewProbe, AnEndAfterTheKeyWentIsReadBackWithThePassword) {
    ASSERT_TRUE(QFile::remove(key_));
    ASSERT_NO_FATAL_FAILURE(sessionEnds());
    EXPECT_EQ(criticalBoxes(), 0);
    ASSERT_NO_FATAL_FAILURE(startAgain());
    EXPECT_FALSE(UnreadableStoredPassword.has_value());
    EXPECT_EQ(UserPassword, kPassword);
}

// Control: the same full disk with the key gone, and the close box (one save, the one that
// tells): the failure is told once.
TEST_F(SettingsKeyAtEndReviewProbe, TheCloseBoxAloneTellsTheFailedSave) {
    ASSERT_TRUE(QFile::remove(key_));
    {
        const FileSizeLimit full(64);
        frmMainEvents::Form_QueryUnload();
        ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, 60000));
    }
    EXPECT_EQ(criticalBoxes(), 1) << "the failed save was not told at the close box";
}

// The key goes while pelm runs; at the session's end the disk takes a small file and not the
// settings file (a full disk stand-in). The early save the signal runs (it asks nothing, its
// failure only logged) makes a new key and then fails on the settings file. The way out's save,
// the last one, then found a key where it looks and settings as last written: it wrote nothing and
// told nothing, while the file still holds the password sealed with a key that is gone: the next
// start cannot read it. At a session's end no box waits (nobody may answer): the failure goes to
// the debug log only.
TEST_F(SettingsKeyAtEndReviewProbe, ASaveThatFailedAfterMakingANewKeyIsToldByTheWayOut) {
    ASSERT_TRUE(QFile::remove(key_));
    const test::LogCapture log;
    {
        const FileSizeLimit full(64);
        ASSERT_NO_FATAL_FAILURE(sessionEnds());
    }
    ASSERT_FALSE(log.lines(QStringLiteral("[SalvaOpzioni] cannot write")).isEmpty())
        << "the stand-in did not make the save fail: "
        << log.all().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(QFile::exists(key_)) << "the stand-in did not let the key through";
    EXPECT_EQ(criticalBoxes(), 0) << "a box waits at a session's end";
    ASSERT_NO_FATAL_FAILURE(startAgain());
    EXPECT_TRUE(UnreadableStoredPassword.has_value())
        << "(the next start reads the password: the failure would then be harmless)";
}

// The key's file still stands but is not the key the file's password was sealed with (emptied
// by a full disk or a crash while another program copied the folder, or replaced by an older
// copy). Nothing else changed: the end's save is skipped as "nothing changed", though the
// password held in memory could be sealed again. The next start cannot read it.
// Fails today: the next start finds the password unreadable.
TEST_F(SettingsKeyAtEndReviewProbe, AnEndAfterTheKeyWasReplacedSealsThePasswordAgain) {
    QFile file(key_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    ASSERT_NO_FATAL_FAILURE(sessionEnds());
    ASSERT_NO_FATAL_FAILURE(startAgain());
    EXPECT_FALSE(UnreadableStoredPassword.has_value())
        << "the end left the password sealed with a key that is no more";
    EXPECT_EQ(UserPassword, kPassword);
}

// The settings file emptied while pelm runs (another program's copy cut short by a full disk,
// a crash while the folder was synchronised); the settings in memory are as this run last wrote
// them. The close box skips its save as "nothing changed", though a file gone altogether would be
// written again: the next start reads no settings (it takes the first installation's way), and
// the password held in memory is lost.
// Fails today: the emptied file is left as it is.
TEST_F(SettingsKeyAtEndReviewProbe, TheCloseBoxWritesAgainASettingsFileEmptiedMeanwhile) {
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    frmMainEvents::Form_QueryUnload();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, 60000));
    // (Read back at a start, an empty file takes the first installation's way: the operator's
    // settings are gone.)
    ASSERT_GT(QFileInfo(SettingsFilePath()).size(), 0) << "the emptied file was left as it is";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[PAS]=")) << "the password's line was not written";
}

}  // namespace
}  // namespace pelm
