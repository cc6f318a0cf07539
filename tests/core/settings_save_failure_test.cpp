// A save of the settings that fails, on each road that saves them: the operator is told the file,
// the reason and what the failure means for him, never with a beep only.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "state/AppFolders.h"
#include "state/CustomSettings.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "texts/Texts.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

class SettingsSaveFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        SetLanguage(QStringLiteral("ENG"));
        CustomSettings = {};
        CustomSettings.DefPass = QStringLiteral("0000");
        CustomSettings.DefLang = QStringLiteral("ENG");
        AppFolders.UserDataDir = dir.path() + QLatin1Char('/');
        ForgetSettingsFileReading();
        SettingsHooks = {};
    }
    void TearDown() override {
        SettingsHooks = {};
        AppFolders = {};
        CustomSettings = {};
        CloseTextDatabase();
    }

    // Nothing can be written: the key that encrypts the password cannot be made.
    void keyCannotBeMade() const {
        const QString key = PasswordKeyPath(dir.path());
        QFile::remove(key);
        ASSERT_TRUE(QDir().mkpath(key));
    }

    test::TempDir dir;
    test::RecordingPrompts shown;
};

TEST_F(SettingsSaveFailure, EachRoadTellsTheFileTheReasonAndWhatItMeans) {
    struct Case {
        const char* road;
        int meaning;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"the close box", kUnsavedAtCloseMeaning,
         [] {
             // As the program binds it at start.
             ASSERT_TRUE(SaveSettingsOnClose);
             EXPECT_FALSE(SaveSettingsOnClose(SaveFailure::Told));
         }},
        {"the first installation", kUnsavedFirstStartMeaning,
         [] {
             SettingsHooks.firstInstallation = [] { return true; };
             EXPECT_TRUE(LeggoOpzioni());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        ASSERT_NO_FATAL_FAILURE(keyCannotBeMade());
        shown.shown.clear();
        c.save();
        ASSERT_EQ(shown.shown.size(), 1U);
        const QString told = shown.shown[0].text;
        EXPECT_TRUE(told.contains(SettingsFilePath())) << told.toStdString();
        EXPECT_TRUE(told.contains(GetText(8902))) << told.toStdString();
        EXPECT_TRUE(told.contains(GetText(c.meaning))) << told.toStdString();
        EXPECT_EQ(shown.shown[0].icon, PromptIcon::Critical);
        EXPECT_FALSE(QFile::exists(SettingsFilePath()));
    }
}

// A link that leads nowhere at the name of the key that encrypts the password (Password.key,
// refused as a link and not replaced) makes every save of the settings fail. The operator is told
// the key file's name with the reason, the one thing he could mend, not only that "the user
// password cannot be encrypted".
TEST_F(SettingsSaveFailure, AKeyFileThatCannotBeWrittenIsNamedWithItsReason) {
    const QString key = PasswordKeyPath(dir.path());
    QFile::remove(key);
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/nowhere/Password.key"), key));
    shown.shown.clear();
    ASSERT_TRUE(SaveSettingsOnClose);
    EXPECT_FALSE(SaveSettingsOnClose(SaveFailure::Told));
    ASSERT_EQ(shown.shown.size(), 1U);
    const QString told = shown.shown[0].text;
    EXPECT_TRUE(told.contains(key)) << told.toStdString();
}

// A folder, a FIFO or a link to nothing in the settings file's place is refused at start with its
// own reason ("a folder, not a file", "not a regular file"), and the file is not replaced. The
// close box's save then tells that same reason, not that "the file in its place holds no settings
// and cannot be kept aside", a reason it does not have.
TEST_F(SettingsSaveFailure, TheCloseBoxTellsTheReasonTheSettingsFileWasRefusedFor) {
    const QString path = SettingsFilePath();
    ASSERT_TRUE(QDir().mkpath(path));
    SettingsHooks.firstInstallation = [] { return true; };
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_FALSE(shown.shown.empty()) << "the refusal at start";
    EXPECT_TRUE(shown.shown[0].text.contains(GetText(8762))) << shown.shown[0].text.toStdString();
    shown.shown.clear();
    ASSERT_TRUE(SaveSettingsOnClose);
    EXPECT_FALSE(SaveSettingsOnClose(SaveFailure::Told));
    ASSERT_EQ(shown.shown.size(), 1U);
    const QString told = shown.shown[0].text;
    EXPECT_TRUE(told.contains(GetText(8762))) << told.toStdString();
    EXPECT_FALSE(told.contains(GetText(8901))) << told.toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir()) << "left as it was";
}

}  // namespace
}  // namespace pelm
