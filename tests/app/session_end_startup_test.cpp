// A session's end (a signal) while the start-up waits for the operator: the program ends without
// starting and stores nothing, whatever box it waits in.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <optional>
#include <ostream>

#include "app/RunningPelm.h"

namespace pelm {
namespace {

struct StartUpWait {
    const char* name;
    // What stands in place of the settings file; nullopt for no file at all.
    std::optional<QByteArray> settings;
};

void PrintTo(const StartUpWait& wait, std::ostream* out) {
    *out << wait.name;
}

class SessionEndAtStartUp : public test::RunningPelm,
                            public ::testing::WithParamInterface<StartUpWait> {};

// The settings file holds nothing that reads: the operator is told it is kept aside (a box), then
// the first installation's window asks for the language and the link. No settings file: that
// window at once. The first installation's window has no close box and ignores Escape: nobody
// ends it at a session's end but the program itself, as its button that gives up does.
TEST_P(SessionEndAtStartUp, ASignalEndsTheProgramWithNothingStored) {
    const QString settings = QDir(firstUserDir()).filePath(QStringLiteral("Options.Ini"));
    ASSERT_TRUE(QFile::remove(settings));
    if (GetParam().settings) {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(*GetParam().settings), GetParam().settings->size());
    }
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    // Time for it to reach its wait; not a bound on anything: a signal that comes earlier waits
    // for the first event loop, the wait's own.
    QTest::qWait(3000);
    ASSERT_EQ(first_.state(), QProcess::Running) << "it ended before its wait";
    ASSERT_EQ(::kill(static_cast<pid_t>(first_.processId()), SIGTERM), 0);
    ASSERT_TRUE(first_.waitForFinished(60000)) << "still running 60 s after the signal";
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit) << "ended by the signal, not by itself";
    EXPECT_FALSE(QFileInfo::exists(QDir(runtimeDir()).filePath(kSingleInstanceLockName)))
        << "the single-instance lock is left";
    // Nothing was chosen: the settings file is as it was (none, or the one that does not read).
    QFile after(settings);
    if (!GetParam().settings) {
        EXPECT_FALSE(after.exists()) << "settings written that nobody chose";
        return;
    }
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), *GetParam().settings);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, SessionEndAtStartUp,
    ::testing::Values(StartUpWait{"FirstInstallation", std::nullopt},
                      StartUpWait{"SettingsWithoutSettings", QByteArray("nothing here\r\n")}),
    [](const ::testing::TestParamInfo<StartUpWait>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelm
