// pelm started with its error output into a pipe whose reader is gone: a terminal's
// "pelm 2>&1 | tee pelm.txt" closed at a logout, where the reader ends with the terminal and the
// display goes with the session. The windowing layer's last words then go into a pipe nobody
// reads: the program must still end through what its way out keeps, not be killed by the write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <array>
#include <csignal>

#include <unistd.h>

#include "app/RunningPelm.h"
#include "base/TextFile.h"

namespace pelm {
namespace {

class WayOutBrokenPipeReviewProbe : public test::RunningPelm {
  protected:
    void TearDown() override {
        if (pipe_[1] >= 0) {
            ::close(pipe_[1]);
        }
        server_.terminate();
        server_.waitForFinished(20000);
    }
    [[nodiscard]] QString firstFile(const QString& name) const {
        return QDir(firstUserDir()).filePath(name);
    }
    // A display of its own (Xvfb), as the session's; empty when none can be had.
    [[nodiscard]] QString startDisplay() {
        int number = 0;
        for (int n = 141; n < 190 && number == 0; ++n) {
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
                !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                number = n;
            }
        }
        if (number == 0) {
            return {};
        }
        const QString display = QStringLiteral(":%1").arg(number);
        server_.start(
            QStringLiteral("/usr/bin/Xvfb"),
            {display, QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("1024x768x24")});
        if (!server_.waitForStarted() ||
            !QTest::qWaitFor(
                [&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); },
                20000)) {
            return {};
        }
        return display;
    }

    QProcess server_;
    std::array<int, 2> pipe_{-1, -1};
};

// Failed while SIGPIPE was neither handled nor ignored: the program was killed at the windowing
// layer's "The X11 connection broke" line, with no settings written, the program database not
// marked closed and the lock left, where the same end with the error output into a file keeps all
// three (SessionEnd.ADisplayThatGoesAwayKeepsWhatTheWayOutOfTheCloseBoxKeeps).
TEST_F(WayOutBrokenPipeReviewProbe,
       ADisplayThatGoesAwayWithTheErrorOutputsReaderKeepsWhatTheWayOutKeeps) {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/Xvfb"))) {
        GTEST_SKIP() << "no Xvfb";
    }
    const QString display = startDisplay();
    ASSERT_FALSE(display.isEmpty());
    QProcessEnvironment env = first_.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    first_.setProcessEnvironment(env);
    // The error output is a pipe whose reader is already gone; the signal's disposition is the
    // one a desktop or a shell gives a program (this test's own may have been set aside).
    ASSERT_EQ(::pipe(pipe_.data()), 0);
    ::close(pipe_[0]);
    pipe_[0] = -1;
    const int writer = pipe_[1];
    first_.setChildProcessModifier([writer] {
        ::dup2(writer, STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
    });

    const QString settings = firstFile(QStringLiteral("Options.Ini"));
    const auto given = readTextLines(settings);
    ASSERT_TRUE(given.has_value());
    ASSERT_TRUE(startFirst());
    server_.terminate();
    ASSERT_TRUE(server_.waitForFinished(20000));
    ASSERT_TRUE(first_.waitForFinished(60000)) << "still running after its display went";
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit)
        << "killed by signal " << first_.exitCode();
    const auto written = readTextLines(settings);
    ASSERT_TRUE(written.has_value());
    EXPECT_GT(written->size(), given->size()) << "the settings were not written";
    EXPECT_TRUE(QFileInfo::exists(firstFile(QStringLiteral("pelm.db-clean"))))
        << "the program database was not closed cleanly";
    EXPECT_FALSE(QFileInfo::exists(firstFile(kSingleInstanceLockName))) << "the lock stays";
}

// Control: a session's signal with the same broken pipe, on the same display. pelm writes
// nothing to its error output on that way out, so the signal ends it through its way out.
TEST_F(WayOutBrokenPipeReviewProbe, ASignalWithTheErrorOutputsReaderGoneEndsThroughTheWayOut) {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/Xvfb"))) {
        GTEST_SKIP() << "no Xvfb";
    }
    const QString display = startDisplay();
    ASSERT_FALSE(display.isEmpty());
    QProcessEnvironment env = first_.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    first_.setProcessEnvironment(env);
    ASSERT_EQ(::pipe(pipe_.data()), 0);
    ::close(pipe_[0]);
    pipe_[0] = -1;
    const int writer = pipe_[1];
    first_.setChildProcessModifier([writer] {
        ::dup2(writer, STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
    });
    const QString settings = firstFile(QStringLiteral("Options.Ini"));
    const auto given = readTextLines(settings);
    ASSERT_TRUE(given.has_value());
    ASSERT_TRUE(startFirst());
    ASSERT_EQ(::kill(static_cast<pid_t>(first_.processId()), SIGTERM), 0);
    ASSERT_TRUE(first_.waitForFinished(60000)) << "still running after the signal";
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit)
        << "killed by signal " << first_.exitCode();
    const auto written = readTextLines(settings);
    ASSERT_TRUE(written.has_value());
    EXPECT_GT(written->size(), given->size()) << "the settings were not written";
    EXPECT_FALSE(QFileInfo::exists(firstFile(kSingleInstanceLockName))) << "the lock stays";
}

}  // namespace
}  // namespace pelm
