// The demo's launcher (scripts/demo.sh, what "./run.sh demo" ends in) ended by a session's signal:
// the signal reaches the launcher as well as pelm, in either order. The launcher's own clean-up
// (the simulator stopped, the scratch folder removed) must not pull pelm's files from under a pelm
// that still runs, nor leave it running without its launcher.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

#include "support/TempDir.h"

namespace pelm {
namespace {

class DemoScriptEndReviewProbe : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const pid_t pid : pelmsOfThisTest()) {
            ::kill(pid, SIGKILL);
        }
        // Its own clean-up stops the simulator.
        launcher_.terminate();
        if (!launcher_.waitForFinished(20000)) {
            launcher_.kill();
            launcher_.waitForFinished();
        }
    }
    // The pelm processes started by this test's launcher (their user folder lies in its TMPDIR).
    [[nodiscard]] std::vector<pid_t> pelmsOfThisTest() const {
        std::vector<pid_t> found;
        const QByteArray mark = "PELM_USER_DIR=" + QFile::encodeName(tmp_.path());
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number) {
                continue;
            }
            QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
            if (!environ.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QString program =
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget();
            if (environ.readAll().contains(mark) &&
                program == QFileInfo(QStringLiteral(PELM_BINARY)).canonicalFilePath()) {
                found.push_back(pid);
            }
        }
        return found;
    }
    // The settings file of the scratch folder the launcher made; empty while there is none.
    [[nodiscard]] QString scratchSettings() const {
        QDirIterator it(tmp_.path(), {QStringLiteral("Options.Ini")}, QDir::Files,
                        QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    test::TempDir tmp_;
    QProcess launcher_;
};

// SIGTERM to the launcher alone (a session that ends its processes one by one) ran its EXIT trap
// at once: the simulator was stopped and the scratch folder, pelm's settings and pelm.db with it,
// removed while pelm ran on, now without its launcher. The launcher passes the signal on and
// cleans up once pelm has ended.
TEST_F(DemoScriptEndReviewProbe, TheLaunchersSignalLeavesNoPelmRunningWithoutItsFiles) {
    const QString build =
        QFileInfo(QStringLiteral(PELM_BINARY)).dir().absoluteFilePath(QStringLiteral(".."));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp_.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp_.path());
    launcher_.setProcessEnvironment(env);
    launcher_.start(QStringLiteral("/bin/bash"),
                    {QStringLiteral(PELM_TEST_SOURCE_DIR "/../scripts/demo.sh"), build});
    ASSERT_TRUE(launcher_.waitForStarted());
    // pelm runs, its settings in the scratch folder.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !pelmsOfThisTest().empty() && !scratchSettings().isEmpty(); }, 60000));
    const QString settings = scratchSettings();
    ASSERT_EQ(::kill(static_cast<pid_t>(launcher_.processId()), SIGTERM), 0);
    launcher_.waitForFinished(60000);
    ASSERT_EQ(launcher_.state(), QProcess::NotRunning);
    const bool pelmRuns = !pelmsOfThisTest().empty();
    EXPECT_FALSE(pelmRuns && !QFileInfo::exists(settings))
        << "pelm runs on with its scratch folder removed under it";
    EXPECT_FALSE(pelmRuns) << "pelm runs on after its launcher ended";
}

}  // namespace
}  // namespace pelm
