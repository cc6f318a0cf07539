// A settings file that holds no settings is kept beside it as "Options.Ini.bad" before the first
// installation's settings replace it. A copy kept at an earlier start is itself what the operator
// was told to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/SettingsFile.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/GraphChannels.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

void resetSettingsRecords() {
    LinkSettings = {};
    CurrentInstrument = {};
    InstrumentTable = {};
    LogSettings = {};
    GraphChannels = {};
    StoredColours = {};
    CommandLineOptions = {};
    UserPassword.clear();
    DeviceAccessCodes = {};
    SetLanguage(QStringLiteral("ENG"));
}

class SettingsAsideReviewProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        resetSettingsRecords();
        CustomSettings = {};
        ForgetSettingsFileReading();
        CustomSettings.DefPass = QStringLiteral("0000");
        CustomSettings.DefLang = QStringLiteral("ENG");
        AppFolders.UserDataDir = dir.path() + QLatin1Char('/');
        SettingsHooks = {};
        SettingsHooks.showInstrumentList = [](const QStringList&, bool) {};
        SettingsHooks.firstInstallation = [] { return true; };
    }
    void TearDown() override {
        SettingsHooks = {};
        AppFolders = {};
        CustomSettings = {};
        resetSettingsRecords();
        ForgetSettingsFileReading();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Every file of the folder whose content is the given bytes.
    [[nodiscard]] QStringList filesHolding(const QByteArray& bytes) const {
        QStringList found;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(dir.file(name));
            if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes) {
                found << name;
            }
        }
        return found;
    }

    test::TempDir dir;
    test::RecordingPrompts prompts;
};

// A damaged settings file (an editor's save cut short) is kept as Options.Ini.bad and the
// operator is told so. Months later the file is found empty (a power cut while another program
// wrote it): its empty copy replaced the earlier one, whose bytes (the operator's old settings, as
// far as they went) were gone without a word. The copies are numbered now, as the waiting-samples
// file's are (".unreadable", ".unreadable.2", …).
TEST_F(SettingsAsideReviewProbe, ACopyKeptAtAnEarlierStartIsNotOverwritten) {
    // No line of it reads as a setting: the bytes an editor's cut save left.
    const QByteArray firstCopy =
        QByteArray("LAN=ENG COM=03,19200,e,8,1 ") + QByteArray(200, '\x01');
    write(SettingsFilePath(), firstCopy);
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_TRUE(SettingsFileRefused);
    ASSERT_EQ(filesHolding(firstCopy), QStringList{QStringLiteral("Options.Ini.bad")});

    // A later start finds the settings file empty.
    resetSettingsRecords();
    ForgetSettingsFileReading();
    write(SettingsFilePath(), QByteArray());
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_TRUE(SettingsFileRefused);
    EXPECT_FALSE(filesHolding(firstCopy).isEmpty())
        << "the copy kept at the earlier start was overwritten";
}

}  // namespace
}  // namespace pelm
