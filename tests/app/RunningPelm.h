#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "core/StartupFixture.h"
#include "support/TempDir.h"

namespace pelm::test {

// pelm itself, started as the first instance in the sandbox's runtime folder, with settings
// of its own so that it runs up to its main loop.
class RunningPelm : public StartupFixture {
  protected:
    RunningPelm() {
        const QString firstUser = other_.path();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PELM_DATA_DIR"), dataDir());
        env.insert(QStringLiteral("PELM_USER_DIR"), firstUser);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Killed on purpose at the end: nothing to say about its memory.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        // A TCP link to a port of 127.0.0.1 that nobody serves.
        EXPECT_TRUE(
            writeTextLines(QDir(firstUser).filePath(QStringLiteral("Options.Ini")),
                           {QStringLiteral("[COM]=99,9600,n,8,1"), QStringLiteral("[IP0]=127"),
                            QStringLiteral("[IP3]=1"), QStringLiteral("[IPP]=9")}));
        first_.setProcessEnvironment(env);
        first_.setProgram(QStringLiteral(PELM_BINARY));
    }

    ~RunningPelm() override {
        first_.kill();
        first_.waitForFinished();
    }

    // Starts the first instance and waits until it holds the lock (a lock file killed before
    // its content is written names no process, and is not taken over until it is stale).
    [[nodiscard]] bool startFirst(const QString& lockFolder = {}) {
        first_.start();
        if (!first_.waitForStarted()) {
            return false;
        }
        const QString lock = QDir(lockFolder.isEmpty() ? runtimeDir() : lockFolder)
                                 .filePath(kSingleInstanceLockName);
        return QTest::qWaitFor(
                   [&] {
                       // The lock holds the holder's process id once it is written whole.
                       return QFileInfo(lock).size() > 0 || first_.state() == QProcess::NotRunning;
                   },
                   60000) &&
               first_.state() == QProcess::Running;
    }

    QProcess first_;

    // The running instance's own per-user folder.
    [[nodiscard]] QString firstUserDir() const { return other_.path(); }

  private:
    TempDir other_;
};

}  // namespace pelm::test
