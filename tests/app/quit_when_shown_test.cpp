// The start-up bench times the program from its start to its first window shown: asked through
// the environment, pelm says so on its standard output once the main window has been painted,
// and ends by its usual way behind the event loop.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include "app/RunningPelm.h"

namespace pelm {
namespace {

using test::RunningPelm;

constexpr int kEndWaitMs = 60000;  // only a broken program waits this long

TEST_F(RunningPelm, AskedToQuitWhenShownItSaysSoAfterItsFirstPaintAndEnds) {
    QProcessEnvironment env = first_.processEnvironment();
    env.insert(QStringLiteral("PELM_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    first_.setProcessEnvironment(env);
    first_.start();
    ASSERT_TRUE(first_.waitForStarted());

    ASSERT_TRUE(first_.waitForFinished(kEndWaitMs)) << "still running";
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first_.exitCode(), 0) << first_.readAllStandardError().toStdString();
    EXPECT_EQ(first_.readAllStandardOutput(), QByteArray("shown\n"));
}

// Without the variable nothing of it shows: the program goes on running.
TEST_F(RunningPelm, NotAskedItRunsOnAfterItsFirstPaint) {
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    EXPECT_FALSE(first_.waitForFinished(2000));
    EXPECT_TRUE(first_.readAllStandardOutput().isEmpty());
}

}  // namespace
}  // namespace pelm
