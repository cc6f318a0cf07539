// The display goes under the program (the windowing layer then ends the process with exit()):
// what the way out keeps without the display is kept all the same, whether the end comes while
// the program runs or while its closing steps do. Each end runs in a process of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/ClosingSteps.h"
#include "core/EndBehindTheWayOut.h"
#include "core/ProgramDatabase.h"
#include "core/SettingsFile.h"
#include "setup/pages/TestSettings.h"
#include "setup/pages/frmTest.h"
#include "state/AppFolders.h"
#include "state/CustomSettings.h"
#include "support/RecordingLoopOps.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

constexpr int kDisplayGone = 1;  // the status the windowing layer ends with

// The handler as the program gives it, but the settings: the files the closing steps close
// without the display.
void catchTheEnd() {
    KeepWhatAnEndBehindTheWayOutWouldLose([] { CloseProgramFiles(); });
    CatchEndsBehindTheWayOutFromHere();
}

void openFiles(const QString& folder) {
    AppFolders.UserDataDir = folder + QLatin1Char('/');
    if (!OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)) ||
        !OpenProgramDatabase(ProgramDatabasePath(folder))) {
        std::_Exit(2);
    }
}

struct End {
    const char* when;
    std::function<void(const QString& folder)> run;  // ends the process
};

// The bank test's window is open with a parameter file typed, and the display goes: its inputs
// are written to Test.ini as its close would write them, and the program database is closed
// cleanly. Then the same display loss while the closing steps run (here as the main window goes):
// the database is closed cleanly all the same.
TEST(EndBehindTheWayOut, WhatNeedsNoDisplayIsKeptWheneverTheDisplayGoes) {
    const End ends[] = {
        {"while the program runs",
         [](const QString& folder) {
             openFiles(folder);
             auto* form = new frmTest;
             form->show();
             form->txtParFile()->setText(QStringLiteral("typed.par"));
             catchTheEnd();
             std::exit(kDisplayGone);
         }},
        {"while the closing steps run",
         [](const QString& folder) {
             openFiles(folder);
             QObject::connect(&MainWindow(), &QObject::destroyed, [] { std::exit(kDisplayGone); });
             catchTheEnd();
             // As the program's end does behind its event loop.
             TheWayOutIsTaken();
             RunClosingSteps();
             std::_Exit(0);
         }},
    };
    // Each end in a program started afresh (not a fork of this one, whose threads a fork would
    // leave behind): the folder is one both find by its name.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int number = 0;
    for (const End& end : ends) {
        SCOPED_TRACE(end.when);
        const QString path =
            QStringLiteral(PELM_TEST_BINARY_DIR "/end-behind-the-way-out-%1").arg(++number);
        QDir(path).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(path));
        // Leaks reported as the process ends change its status: any status will do.
        EXPECT_EXIT(
            end.run(path), [](int) { return true; }, "");
        const QDir dir(path);
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("pelm.db-clean"))))
            << "the program database was not closed";
        if (std::string(end.when) == "while the program runs") {
            QFile ini(dir.filePath(QStringLiteral("Test.ini")));
            EXPECT_TRUE(ini.open(QIODevice::ReadOnly) && ini.readAll().contains("typed.par"))
                << "the bank test's inputs were not kept";
        }
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// The way out's end ran its quit job, which asks (a bank test's restore question waits), and the
// display goes then. Exit chose to leave the settings file as it stands: what the operator changed
// in memory since (here the language) is not written by the end that comes behind it. The close
// box chose to write them: the same end writes them.
TEST(EndBehindTheWayOut, TheSettingsAreWhatTheWayOutDecidedWhenTheDisplayGoesDuringItsQuestions) {
    struct Case {
        const char* end;
        void (*choose)();
        const char* language;  // what the file holds after the end
    };
    const Case cases[] = {
        {"Exit", &frmMainEvents::mnuExit_Click, "[LAN]=ENG"},
        {"the close box", &frmMainEvents::Form_QueryUnload, "[LAN]=ITA"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const QString path =
            QStringLiteral(PELM_TEST_BINARY_DIR "/end-behind-the-way-out-decided-%1").arg(++number);
        QDir(path).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(path));
        EXPECT_EXIT(
            {
                openFiles(path);
                CustomSettings.DefPass = QStringLiteral("0000");
                CustomSettings.DefLang = QStringLiteral("ENG");
                SetLanguage(QStringLiteral("ENG"));
                QString why;
                if (!SalvaOpzioni(&why)) {
                    std::_Exit(3);
                }
                SetLanguage(QStringLiteral("ITA"));
                test::RecordingLoopOps rec;
                rec.ops.RestoreTestOnQuit = [&path] {
                    QFile asked(QDir(path).filePath(QStringLiteral("restore-asked")));
                    static_cast<void>(asked.open(QIODevice::WriteOnly));
                    asked.close();
                    std::exit(kDisplayGone);
                };
                // As the program gives it.
                KeepWhatAnEndBehindTheWayOutWouldLose([] {
                    if (AnEndBehindTheWayOutWritesTheSettings() && SaveSettingsOnClose) {
                        static_cast<void>(SaveSettingsOnClose(SaveFailure::Logged));
                    }
                    CloseProgramFiles();
                });
                CatchEndsBehindTheWayOutFromHere();
                c.choose();
                for (int turn = 0; turn < 10; ++turn) {
                    QCoreApplication::processEvents();
                }
                std::_Exit(4);  // the quit job never ran
            },
            [](int) { return true; }, "");
        EXPECT_TRUE(QFileInfo::exists(QDir(path).filePath(QStringLiteral("restore-asked"))))
            << "the quit job did not ask";
        QFile ini(QDir(path).filePath(QStringLiteral("Options.Ini")));
        // No ASSERT here: the process of a later case runs this loop from its start.
        const QByteArray written = ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
        EXPECT_TRUE(written.contains(c.language)) << written.left(200).toStdString();
    }
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace pelm
