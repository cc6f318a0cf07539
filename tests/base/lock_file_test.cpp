// The lock files pelm holds: only a process that still runs keeps pelm out; a lock file left by
// one that ended, or left empty, is taken over; anything else at the lock's name is refused with
// what it is, never opened in a way that waits, never followed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/LockFile.h"
#include "support/FifoInPlace.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using Outcome = LockFileClaim::Outcome;

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Holds the system's lock on the file at path, as a maker does between making the lock file and
// writing its name into it.
class SystemLock {
  public:
    explicit SystemLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~SystemLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    SystemLock(const SystemLock&) = delete;
    SystemLock& operator=(const SystemLock&) = delete;
    [[nodiscard]] bool held() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

  private:
    int fd_;
};

struct HolderCase {
    const char* name;
    // Makes what stands at path; what it returns is kept alive while the lock is taken.
    std::function<std::shared_ptr<void>(const QString& path)> make;
    Outcome expected;
};

const HolderCase kHolderCases[] = {
    {"nothing", [](const QString&) { return std::make_shared<int>(); }, Outcome::Taken},
    {"a lock held by a running holder",
     [](const QString& p) {
         auto lock = std::make_shared<QLockFile>(p);
         return lock->tryLock(0) ? lock : nullptr;
     },
     Outcome::HeldByAnother},
    {"an empty lock file nobody holds",
     [](const QString& p) { return writeBytes(p, {}) ? std::make_shared<int>() : nullptr; },
     Outcome::Taken},
    {"a lock file of no lock's content nobody holds",
     [](const QString& p) {
         return writeBytes(p, QByteArray("\0\0\0\0", 4)) ? std::make_shared<int>() : nullptr;
     },
     Outcome::Taken},
    {"an empty lock file whose maker holds the system's lock",
     [](const QString& p) -> std::shared_ptr<void> {
         if (!writeBytes(p, {})) {
             return nullptr;
         }
         auto lock = std::make_shared<SystemLock>(p);
         return lock->held() ? lock : nullptr;
     },
     Outcome::HeldByAnother},
};

TEST(LockFileTest, OnlyARunningHolderKeepsTheLock) {
    for (const HolderCase& c : kHolderCases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("x.lock"));
        const std::shared_ptr<void> standing = c.make(path);
        ASSERT_TRUE(standing);
        LockFileClaim claim = TakeLockFile(path);
        EXPECT_EQ(claim.outcome, c.expected) << claim.why.toStdString();
        EXPECT_EQ(claim.lock != nullptr, c.expected == Outcome::Taken);
        if (c.expected != Outcome::Taken) {
            continue;
        }
        // The lock file now names this program, and a second taker is kept out.
        qint64 pid = 0;
        QString host;
        QString application;
        ASSERT_TRUE(claim.lock->getLockInfo(&pid, &host, &application));
        EXPECT_EQ(pid, QCoreApplication::applicationPid());
        EXPECT_EQ(TakeLockFile(path).outcome, Outcome::HeldByAnother);
    }
}

struct ThingCase {
    const char* name;
    std::function<bool(const QString& path)> make;
    bool fifo = false;
};

const ThingCase kThingCases[] = {
    {"a folder", [](const QString& p) { return QDir().mkdir(p); }},
    {"a FIFO", [](const QString&) { return true; }, true},
    {"a link to nothing",
     [](const QString& p) { return QFile::link(p + QStringLiteral("-gone"), p); }},
    {"a link that loops", [](const QString& p) { return QFile::link(p, p); }},
    {"a link to a file",
     [](const QString& p) {
         return writeBytes(p + QStringLiteral("-target"), {}) &&
                QFile::link(p + QStringLiteral("-target"), p);
     }},
};

TEST(LockFileTest, AnythingButAFileAtTheNameIsRefusedWithWhatItIs) {
    for (const ThingCase& c : kThingCases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("x.lock"));
        std::unique_ptr<test::FifoInPlace> fifo;
        if (c.fifo) {
            fifo = std::make_unique<test::FifoInPlace>(path, QByteArray());
            ASSERT_TRUE(fifo->made());
        }
        ASSERT_TRUE(c.make(path));
        const LockFileClaim claim = TakeLockFile(path);
        EXPECT_EQ(claim.outcome, Outcome::NotUsable);
        EXPECT_TRUE(claim.notAFile);
        EXPECT_FALSE(claim.why.isEmpty());
        EXPECT_EQ(claim.lock, nullptr);
        // Never followed: nothing made where a link leads, nothing written into its target.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-gone")));
        EXPECT_EQ(QFileInfo(path + QStringLiteral("-target")).size(), 0);
    }
}

}  // namespace
}  // namespace pelm
