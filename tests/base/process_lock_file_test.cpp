#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include "base/ProcessLockFile.h"

namespace pelm {
namespace {

using Claim = ProcessLockFile::Claim;

// The id of a process that ran and has ended.
qint64 endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// The id of the process that holds the lock file, as QLockFile reads it; 0 when it names none.
qint64 holderNamed(const QString& path) {
    qint64 pid = 0;
    QString host;
    QString application;
    return QLockFile(path).getLockInfo(&pid, &host, &application) ? pid : 0;
}

class ProcessLockFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir_;
    QString path_ = dir_.filePath(QStringLiteral("pelm.lock"));

    // A lock file as a process left it, unheld: the words given, written when given.
    void leave(const QByteArray& words, const QDateTime& written = QDateTime::currentDateTime()) {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(words), words.size());
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
};

// Both ways: a program that locks with QLockFile sees this lock held, and this sees its lock held.
TEST_F(ProcessLockFileTest, IsHeldForQLockFileAndSeesItsLockHeld) {
    {
        ProcessLockFile lock(path_);
        ASSERT_EQ(lock.claim(), Claim::Held);
        EXPECT_EQ(holderNamed(path_), ::getpid());
        QLockFile other(path_);
        other.setStaleLockTime(0);
        EXPECT_FALSE(other.tryLock(0));
        EXPECT_EQ(other.error(), QLockFile::LockFailedError);
        // A second claim, as another instance's, is refused.
        EXPECT_EQ(ProcessLockFile(path_).claim(), Claim::HeldByAnother);
    }
    EXPECT_FALSE(QFile::exists(path_)) << "the file goes with the lock";

    QLockFile held(path_);
    held.setStaleLockTime(0);
    ASSERT_TRUE(held.tryLock(0));
    EXPECT_EQ(ProcessLockFile(path_).claim(), Claim::HeldByAnother);
    held.unlock();
    EXPECT_EQ(ProcessLockFile(path_).claim(), Claim::Held);
}

// Files nobody holds: taken over when they name a process that ended, a process id another
// program has taken since, or nobody for a while; not when their maker may be writing them now.
TEST_F(ProcessLockFileTest, TakesOverOnlyALockItsHolderLeft) {
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray self = QByteArray::number(static_cast<qlonglong>(::getpid()));
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    struct Case {
        const char* what;
        QByteArray words;
        QDateTime written;
        Claim claim;
    };
    const Case cases[] = {
        {"an ended process", QByteArray::number(endedProcessId()) + "\npelm\n" + host + "\n",
         QDateTime::currentDateTime(), Claim::Held},
        {"a process id another program took", self + "\nanother-program\n" + host + "\n",
         QDateTime::currentDateTime(), Claim::Held},
        {"nobody, left long ago", QByteArray(), longAgo, Claim::Held},
        {"nobody, being made now", QByteArray(), QDateTime::currentDateTime(),
         Claim::HeldByAnother},
        {"an ended process of another host",
         QByteArray::number(endedProcessId()) + "\npelm\nanother-host-of-the-net\n",
         QDateTime::currentDateTime(), Claim::HeldByAnother},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leave(c.words, c.written);
        ProcessLockFile lock(path_);
        EXPECT_EQ(lock.claim(), c.claim);
        if (c.claim == Claim::Held) {
            EXPECT_EQ(holderNamed(path_), ::getpid());
        }
        lock.release();
        QFile::remove(path_);
    }
}

// A folder where nothing can be made: the claim says so, with the system's words.
TEST_F(ProcessLockFileTest, AFolderThatIsNotThereCannotHoldIt) {
    ProcessLockFile lock(dir_.filePath(QStringLiteral("no-such-folder/pelm.lock")));
    EXPECT_EQ(lock.claim(), Claim::CannotMake);
    EXPECT_FALSE(lock.errorText().isEmpty());
}

}  // namespace
}  // namespace pelm
