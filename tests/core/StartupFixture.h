#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

#include "base/DebugLog.h"
#include "base/TextFile.h"
#include "core/ClosingSteps.h"
#include "core/ProgramDatabase.h"
#include "core/SettingsFile.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/GraphChannels.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"
#include "state/ModemState.h"
#include "state/SetupJobs.h"
#include "support/RecordingLoopOps.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

// A start-up in a sandbox: a scratch data folder with the shipped files, a scratch per-user
// folder (PELM_USER_DIR), a scratch runtime folder for the single-instance lock, recorded
// prompts and recorded main-loop operations (going off line, the menus, the link switch).
// Everything start-up sets is put back afterwards.
class StartupFixture : public ::testing::Test {
  protected:
    StartupFixture() {
        for (const char* name : {"PELM_DATA_DIR", "PELM_USER_DIR", "XDG_RUNTIME_DIR"}) {
            saved_.emplace_back(name, qgetenv(name));
        }
        const QDir shipped(QStringLiteral(PELM_DATA_BUILD_DIR));
        for (const QString& file : shipped.entryList(QDir::Files)) {
            QFile::copy(shipped.filePath(file), QDir(data_.path()).filePath(file));
        }
        qputenv("PELM_DATA_DIR", data_.path().toUtf8());
        qputenv("PELM_USER_DIR", userDir().toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        ResetStartupState();
    }

    ~StartupFixture() override {
        // The program's own closing steps, so that a test never closes in an order Main does not.
        RunClosingSteps();
        ResetStartupState();
        for (const auto& [name, value] : saved_) {
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }

    StartupFixture(const StartupFixture&) = delete;
    StartupFixture& operator=(const StartupFixture&) = delete;

    static void ResetStartupState() {
        CommandLineOptions = {};
        ParFilePath.clear();
        SetupJobs = {};
        UserLogin = false;
        AdvancedLogin = false;
        AccessLevel = 0;
        UserPassword.clear();
        DeviceAccessCodes = {};
        AppFolders = {};
        CustomSettings = {};
        LinkSettings = {};
        CurrentInstrument = {};
        InstrumentTable = {};
        LogSettings = {};
        GraphChannels = {};
        StoredColours = {};
        ModemState = {};
        SettingsHooks = {};
        FirstStart = false;
        ExitStatus = kExitOk;
        SetLogFolder(QString());
        SetLanguage(QStringLiteral("ENG"));
    }

    [[nodiscard]] QString userDir() const { return user_.path() + QStringLiteral("/user"); }
    [[nodiscard]] QString dataDir() const { return data_.path(); }
    [[nodiscard]] QString runtimeDir() const { return runtime_.path(); }
    [[nodiscard]] QString settingsPath() const {
        return userDir() + QStringLiteral("/Options.Ini");
    }

    // A settings file with the link and three enabled slots; the other keys keep their presets.
    void writeSettings(const QString& com, const QStringList& more = {}) const {
        ASSERT_TRUE(QDir().mkpath(userDir()));
        QStringList lines{QStringLiteral("[LAN]=ENG"),    QStringLiteral("[COM]=") + com,
                          QStringLiteral("[ADD]=03 001"), QStringLiteral("001 ALPHA"),
                          QStringLiteral("001 BETA"),     QStringLiteral("001 GAMMA")};
        lines << more;
        ASSERT_TRUE(writeTextLines(settingsPath(), lines));
    }

    // The main-loop operations start-up called, in order.
    [[nodiscard]] QStringList operations() const { return ops.operations(); }

    RecordingPrompts prompts;
    RecordingLoopOps ops;

  private:
    TempDir data_;
    TempDir user_;
    TempDir runtime_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

}  // namespace pelm::test
