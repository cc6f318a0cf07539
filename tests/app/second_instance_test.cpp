/*
 * Starts a real pelm through RunningPelm and then runs StartUp in this process against the lock
 * that pelm holds. A live holder makes StartUp answer kExitFailure with exactly one prompt, and
 * the main window is never loaded. "/NO_PI" starts beside the running instance without a prompt. A
 * lock left behind by a killed holder is taken over.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "app/RunningPelm.h"

namespace pelm {
namespace {

using test::RunningPelm;

TEST_F(RunningPelm, ASecondInstanceIsRefusedWhileTheFirstRuns) {
    writeSettings(QStringLiteral("99,9600,n,8,1"));
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();

    EXPECT_EQ(StartUp({}), kExitFailure);
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_EQ(prompts.shown.front().text,
              QStringLiteral("Another instance of this software is already running!"));
    EXPECT_FALSE(MainWindowLoaded());
    // Clears the refused start so that the next StartUp begins fresh and an empty prompt list
    // means it showed nothing.
    ResetStartupState();
    prompts.shown.clear();

    // "/NO_PI" starts beside it.
    EXPECT_EQ(StartUp({QStringLiteral("/NO_PI")}), std::nullopt);
    EXPECT_TRUE(prompts.shown.empty());
}

// A first instance with a runtime folder of its own, on this instance's user folder.
TEST_F(RunningPelm, ASecondInstanceOnTheSameUserFolderIsRefusedWhateverItsRuntimeFolder) {
    writeSettings(QStringLiteral("99,9600,n,8,1"));
    const test::TempDir otherRuntime;
    QProcessEnvironment env = first_.processEnvironment();
    env.insert(QStringLiteral("PELM_USER_DIR"), userDir());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    first_.setProcessEnvironment(env);
    // The lock is watched in the user folder shared with this process, not in the first instance's
    // own runtime folder.
    ASSERT_TRUE(startFirst(userDir())) << first_.readAllStandardError().toStdString();

    EXPECT_EQ(StartUp({}), kExitFailure);
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_EQ(prompts.shown.front().text,
              QStringLiteral("Another instance of this software is already running!"));
    EXPECT_FALSE(MainWindowLoaded());
}

TEST_F(RunningPelm, TheLockOfAnInstanceThatDiedIsTakenOver) {
    writeSettings(QStringLiteral("99,9600,n,8,1"));
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    // SIGKILL leaves the lock file in place, so the following StartUp has to take over a lock
    // whose holder is gone.
    first_.kill();  // no chance to remove its lock file
    ASSERT_TRUE(first_.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(QDir(runtimeDir()).filePath(kSingleInstanceLockName)));

    EXPECT_EQ(StartUp({}), std::nullopt);
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
}  // namespace pelm
