// A session's end (the desktop logging out, a terminal closed, Ctrl+C) sends pelm a signal: it
// takes the close box's way out, in the program itself, started as it is installed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include "app/RunningPelm.h"
#include "base/TextFile.h"

namespace pelm {
namespace {

class SessionEnd : public test::RunningPelm {
  protected:
    [[nodiscard]] QString firstFile(const QString& name) const {
        return QDir(firstUserDir()).filePath(name);
    }
};

// Started on a TCP link that nobody serves (its scan waits on the link when the signal comes),
// pelm ends with the success status: the settings file is written whole (the four lines given
// become the full file), the program database is closed (no journal left beside it), and the
// single-instance locks of the runtime and the per-user folders are released.
TEST_F(SessionEnd, ASignalEndsThroughTheWayOutOfTheCloseBox) {
    const QString settings = firstFile(QStringLiteral("Options.Ini"));
    const auto given = readTextLines(settings);
    ASSERT_TRUE(given.has_value());
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(writeTextLines(settings, *given));
        ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(first_.processId()), signal), 0);
        ASSERT_TRUE(first_.waitForFinished(60000)) << "still running after the signal";
        const QString err = QString::fromLocal8Bit(first_.readAllStandardError());
        EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(first_.exitCode(), 0) << err.toStdString();

        const auto written = readTextLines(settings);
        ASSERT_TRUE(written.has_value());
        EXPECT_GT(written->size(), given->size()) << "the settings were not written";
        EXPECT_TRUE(written->contains(QStringLiteral("[LAN]=ENG")))
            << written->join(QLatin1Char('|')).toStdString();

        const QString database = firstFile(QStringLiteral("pelm.db"));
        EXPECT_TRUE(QFileInfo::exists(database));
        for (const char* beside : {"-journal", "-wal", "-shm"}) {
            EXPECT_FALSE(QFileInfo::exists(database + QLatin1String(beside))) << beside;
        }
        for (const QString& folder : {runtimeDir(), firstUserDir()}) {
            EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(kSingleInstanceLockName)))
                << folder.toStdString();
        }
    }
}

}  // namespace
}  // namespace pelm
