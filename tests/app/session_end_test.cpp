// A session's end (the desktop logging out, a terminal closed, Ctrl+C) sends pelm a signal: it
// takes the close box's way out, in the program itself, started as it is installed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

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

// Two signals in quick succession (a terminal closed sends SIGHUP, then the shell SIGTERM): one
// way out, run once. The program ends with the success status, the settings written whole and
// both locks released, as after one signal.
TEST_F(SessionEnd, TwoSignalsInQuickSuccessionEndThroughOneWayOut) {
    const QString settings = firstFile(QStringLiteral("Options.Ini"));
    const auto given = readTextLines(settings);
    ASSERT_TRUE(given.has_value());
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    const auto pid = static_cast<pid_t>(first_.processId());
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(first_.waitForFinished(60000)) << "still running after the signals";
    const QString err = QString::fromLocal8Bit(first_.readAllStandardError());
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(first_.exitCode(), 0) << err.toStdString();
    const auto written = readTextLines(settings);
    ASSERT_TRUE(written.has_value());
    EXPECT_GT(written->size(), given->size()) << "the settings were not written";
    EXPECT_TRUE(QFileInfo::exists(firstFile(QStringLiteral("pelm.db-clean"))))
        << "the program database was not closed cleanly";
    for (const QString& folder : {runtimeDir(), firstUserDir()}) {
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(kSingleInstanceLockName)))
            << folder.toStdString();
    }
}

// A desktop session that ends with its display (the X server goes away at a logout before any
// signal comes, or its connection breaks) ends pelm from inside its event loop: the windowing
// layer ends the process there ("The X11 connection broke"), status 1, and no window, question or
// local loop can run any more. What the close box's way out keeps without them is kept all the
// same: the settings are written, the program database is closed cleanly and the lock goes. The
// status stays the windowing layer's: the program did not end by its own way out, and says so.
// Run on a display of its own (Xvfb), ended by stopping that server.
TEST_F(SessionEnd, ADisplayThatGoesAwayKeepsWhatTheWayOutOfTheCloseBoxKeeps) {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/Xvfb"))) {
        GTEST_SKIP() << "no Xvfb";
    }
    // A display number nobody uses.
    int number = 0;
    for (int n = 91; n < 140 && number == 0; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
            number = n;
        }
    }
    ASSERT_NE(number, 0);
    const QString display = QStringLiteral(":%1").arg(number);
    QProcess server;
    server.start(QStringLiteral("/usr/bin/Xvfb"),
                 {display, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); },
        20000));
    QProcessEnvironment env = first_.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    first_.setProcessEnvironment(env);

    const QString settings = firstFile(QStringLiteral("Options.Ini"));
    const auto given = readTextLines(settings);
    ASSERT_TRUE(given.has_value());
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(20000));
    ASSERT_TRUE(first_.waitForFinished(60000)) << "still running after its display went";
    const QString err = QString::fromLocal8Bit(first_.readAllStandardError());
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(first_.exitCode(), 1) << err.toStdString();
    const auto written = readTextLines(settings);
    ASSERT_TRUE(written.has_value());
    EXPECT_GT(written->size(), given->size()) << "the settings were not written";
    EXPECT_TRUE(QFileInfo::exists(firstFile(QStringLiteral("pelm.db-clean"))))
        << "the program database was not closed cleanly";
    EXPECT_FALSE(QFileInfo::exists(firstFile(kSingleInstanceLockName))) << "the lock stays";
}

// The TCP link that nobody serves finds no controller, and the program tells so in a message box
// that waits for the operator. A session's end then (the desktop logging out while nobody sits at
// the machine, a terminal closed) closes the box as the way out closes every window, and the
// program ends through its way out: the settings are written, where the signal once waited for an
// answer for ever and the session manager's kill that followed lost the settings, the clean close
// of the program database, the samples waiting for it and the locks.
TEST_F(SessionEnd, ASignalWhileAMessageBoxWaitsForTheOperatorEndsTheProgram) {
    const QString settings = firstFile(QStringLiteral("Options.Ini"));
    const auto given = readTextLines(settings);
    ASSERT_TRUE(given.has_value());
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    // Long enough for the scan of the link that nobody serves to end in its message box (seen
    // with a debugger: TellNoInstrumentFound waits in its box); not a bound on anything.
    QTest::qWait(15000);
    ASSERT_EQ(::kill(static_cast<pid_t>(first_.processId()), SIGTERM), 0);
    const bool ended = first_.waitForFinished(30000);
    EXPECT_TRUE(ended) << "still running 30 s after the signal: it waits for the box";
    if (ended) {
        const auto written = readTextLines(settings);
        ASSERT_TRUE(written.has_value());
        EXPECT_GT(written->size(), given->size()) << "the settings were not written";
    }
}

}  // namespace
}  // namespace pelm
