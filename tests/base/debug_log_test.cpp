/*
 * Tests the debug log writer against a fake clock in a temporary folder. The fixture points the
 * log folder into that folder, turns the log switch on and makes the session id from the fake
 * time; TearDown clears both globals so that no test leaks into the next. The tests cover file and
 * folder names by day, CRLF line endings, the midnight rollover, owner-only permissions, silence
 * when the switch is off, quiet failure in unwritable places or through links, and the logging and
 * sleeping of Pausa.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/Pause.h"
#include "state/CommandLineOptions.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

// Registers itself as the global event pump for its lifetime and counts pump calls; copying is
// deleted so that no second instance can unregister it.
class CountingPump final : public EventPump {
  public:
    CountingPump() { setEventPump(this); }
    ~CountingPump() override { setEventPump(nullptr); }
    CountingPump(const CountingPump&) = delete;
    CountingPump& operator=(const CountingPump&) = delete;
    void pump() override { ++calls; }
    int calls = 0;
};

QByteArray contents(const QString& path) {
    QFile f(path);
    // A missing file gives a marker that no expected content matches, so the failure is visible.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A run with "/LOG" started at 23:59:58 on 13 December 2026, logging into a
// fresh folder.
class DebugLog : public ::testing::Test {
  protected:
    DebugLog() : clock_(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58)), 5042) {}

    void SetUp() override {
        logDir_ = dir_.file(QStringLiteral("user/Log"));
        SetLogFolder(logDir_);
        CommandLineOptions.DebugLog = true;
        // MakeSessionId reads the fake clock, so the clock member must already be built.
        CommandLineOptions.SessionId = MakeSessionId();
    }
    void TearDown() override {
        CommandLineOptions = {};
        SetLogFolder(QString());
    }

    QString day(const char* monthAndDay) const {
        return logDir_ + QLatin1Char('/') + QString::fromLatin1(monthAndDay);
    }

    test::TempDir dir_;
    test::FakeClock clock_;
    QString logDir_;
};

TEST_F(DebugLog, NamesLinesAndMidnight) {
    EXPECT_EQ(CommandLineOptions.SessionId, QStringLiteral("23-59-58.042"));
    CountingPump pump;

    WriteLog(QStringLiteral("[LeggoDev_StepInfo_Nesk]"));
    WriteLog(QString());
    WriteLog(QStringLiteral("two\r\nlines \xe8"));
    WriteMeasure(QStringLiteral("1;2;3"));
    WriteMeasure(QString());
    // Three WriteLog calls pump events; the two WriteMeasure calls do not.
    EXPECT_EQ(pump.calls, 3);  // WriteLog only

    // Three seconds after 23:59:58 is 00:00:01 of the next day, so the next line goes into a new
    // day folder.
    clock_.advance(3000);  // 00:00:01 of the next day
    WriteLog(QStringLiteral("after midnight"));

    const QString log = QStringLiteral("/Log 23-59-58.042.txt");
    EXPECT_EQ(contents(day("2026-12/13") + log),
              QByteArray("23:59:58 - [LeggoDev_StepInfo_Nesk]\r\n"
                         "23:59:58 - \r\n"
                         "23:59:58 - two\r\nlines \xe8\r\n"));
    EXPECT_EQ(contents(day("2026-12/13/Measure 23-59-58.042.csv")),
              QByteArray("23:59:58;1;2;3\r\n23:59:58;\r\n"));
    EXPECT_EQ(contents(day("2026-12/14") + log), QByteArray("00:00:01 - after midnight\r\n"));
}

TEST_F(DebugLog, FoldersAndFilesAreOwnerOnly) {
    // The log folder is made first with default permissions, so only the month and day folders
    // that WriteLog creates are checked.
    ASSERT_TRUE(QDir().mkpath(logDir_));  // an existing log folder keeps its permissions
    WriteLog(QStringLiteral("x"));
    const auto ownerOnlyDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    for (const char* folder : {"2026-12", "2026-12/13"}) {
        SCOPED_TRACE(folder);
        const QFileInfo info(day(folder));
        EXPECT_TRUE(info.isDir());
        EXPECT_EQ(info.permissions() & (ownerOnlyDir | others), ownerOnlyDir);
    }
    const QFileInfo file(day("2026-12/13/Log 23-59-58.042.txt"));
    EXPECT_EQ(file.permissions() & others, QFile::Permissions());
}

TEST_F(DebugLog, MissingParentsAreMadeOwnerOnly) {
    WriteMeasure(QStringLiteral("m"));
    EXPECT_TRUE(QFileInfo::exists(day("2026-12/13/Measure 23-59-58.042.csv")));
    // The missing parent folder made for the measure file gets no read bit for others.
    EXPECT_EQ(QFileInfo(dir_.file(QStringLiteral("user"))).permissions() & QFile::ReadOther,
              QFile::Permissions());
}

// Off, the log costs nothing: no line, no folder and no round of window events (every device
// step writes a line; the waits of the steps serve the windows).
TEST_F(DebugLog, WithoutTheSwitchNothingIsWrittenAndNoEventsRun) {
    CommandLineOptions.DebugLog = false;
    CountingPump pump;
    WriteLog(QStringLiteral("x"));
    WriteMeasure(QStringLiteral("y"));
    EXPECT_EQ(pump.calls, 0);
    EXPECT_FALSE(QFileInfo::exists(logDir_));
}

TEST_F(DebugLog, UnwritablePlacesAreIgnored) {
    // A plain file at the parent's path makes folder creation fail; writes must then be dropped
    // without error.
    QFile blocker(dir_.file(QStringLiteral("user")));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WriteLog(QStringLiteral("lost"));
    WriteMeasure(QStringLiteral("lost"));
    EXPECT_FALSE(QFileInfo(logDir_).exists());

    // With no log folder set, writes and MakeLogDirs must do nothing; the test passes if they
    // return.
    SetLogFolder(QString());
    WriteLog(QStringLiteral("nowhere"));
    MakeLogDirs();
}

// A link in a log's place, leading nowhere or to a file, is not written through: the log makes
// or grows no file outside its folder.
TEST_F(DebugLog, ALinkInTheLogsPlaceIsNotWrittenThrough) {
    const QString elsewhere = dir_.file(QStringLiteral("elsewhere"));
    const QString log = day("2026-12/13/Log 23-59-58.042.txt");
    MakeLogDirs();
    // The link's target does not exist yet; writing must not create it.
    ASSERT_TRUE(QFile::link(elsewhere, log));
    WriteLog(QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere));

    {
        QFile kept(elsewhere);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    }
    // Now the target exists and is empty; the write must not append to it through the link.
    WriteLog(QStringLiteral("y"));
    EXPECT_EQ(contents(elsewhere), QByteArray());
}

TEST_F(DebugLog, PauseLogsAndWaitsOnTheClock) {
    const double start = TimerSec();
    Pausa(0.5);
    Pausa(0.015);
    Pausa(0);
    Pausa(-1);
    CalibrateTick();
    // Seconds become milliseconds (0.5 to 500, 0.015 to 15), a negative pause sleeps 0, and
    // CalibrateTick sleeps 1, so the total is 516 ms.
    EXPECT_EQ(clock_.sleeps, (std::vector<qint64>{500, 15, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(TimerSec() - start, 0.516);
    // Each Pausa logs its argument as given, -1 included; CalibrateTick logs no line.
    EXPECT_EQ(contents(day("2026-12/13/Log 23-59-58.042.txt")),
              QByteArray("23:59:58 - [Pausa] 0.5\r\n"
                         "23:59:58 - [Pausa] 0.015\r\n"
                         "23:59:58 - [Pausa] 0\r\n"
                         "23:59:58 - [Pausa] -1\r\n"));
}

}  // namespace
}  // namespace pelm
