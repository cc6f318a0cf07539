#include "base/LockFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryFile>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/RegularFile.h"

namespace pelm {
namespace {

using Outcome = LockFileClaim::Outcome;

// Why nothing can be written in the folder of path, in the system's words.
[[nodiscard]] QString whyNotWritable(const QString& path) {
    QTemporaryFile probe(QFileInfo(path).dir().filePath(QStringLiteral("pelm-lock-XXXXXX.probe")));
    if (!probe.open()) {
        return probe.errorString();
    }
    if (probe.write("0\n", 2) != 2 || !probe.flush()) {
        return probe.errorString();
    }
    return QStringLiteral("the lock left by a program that ended cannot be replaced");
}

// What the owner the lock file names says of it: HeldByAnother while it runs (or runs on another
// machine, where it cannot be asked), NotUsable when it ended (the lock file could not be taken
// over), Taken when the file names no owner.
[[nodiscard]] Outcome namedOwner(const QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0) {
        return Outcome::Taken;
    }
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        return Outcome::HeldByAnother;
    }
    const bool ended = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    return ended ? Outcome::NotUsable : Outcome::HeldByAnother;
}

// Removes a lock file that names no owner when no process holds the system's lock on it (its
// maker takes that lock before it writes its name): Taken when it is gone, HeldByAnother while a
// process holds it, NotUsable when it cannot be removed.
[[nodiscard]] Outcome removeOwnerless(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? Outcome::Taken : Outcome::NotUsable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Outcome::NotUsable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Outcome::HeldByAnother;
    }
    // Under the system's lock, so that no maker of a new lock file is cut in.
    const bool removed = ::unlink(name.constData()) == 0 || errno == ENOENT;
    ::close(fd);
    return removed ? Outcome::Taken : Outcome::NotUsable;
}

}  // namespace

LockFileClaim::LockFileClaim() = default;
LockFileClaim::LockFileClaim(LockFileClaim&&) noexcept = default;
LockFileClaim& LockFileClaim::operator=(LockFileClaim&&) noexcept = default;
LockFileClaim::~LockFileClaim() = default;

LockFileClaim TakeLockFile(const QString& path) {
    LockFileClaim claim;
    claim.why = NotRegularAt(path);
    if (!claim.why.isEmpty()) {
        claim.notAFile = true;
        return claim;
    }
    claim.lock = std::make_unique<QLockFile>(path);
    claim.lock->setStaleLockTime(0);
    if (claim.lock->tryLock(0)) {
        claim.outcome = Outcome::Taken;
        return claim;
    }
    if (claim.lock->error() == QLockFile::LockFailedError) {
        Outcome owner = namedOwner(*claim.lock);
        if (owner == Outcome::Taken) {
            owner = removeOwnerless(path);
            // One made by another program between the removal and this try is its own.
            if (owner == Outcome::Taken && !claim.lock->tryLock(0)) {
                owner = Outcome::HeldByAnother;
            }
            claim.why = NotRegularAt(path);  // something else put in its place meanwhile
            if (owner != Outcome::Taken && !claim.why.isEmpty()) {
                owner = Outcome::NotUsable;
                claim.notAFile = true;
            }
        }
        if (owner == Outcome::Taken) {
            claim.outcome = owner;
            return claim;
        }
        if (owner == Outcome::HeldByAnother) {
            claim.outcome = owner;
            claim.lock.reset();
            return claim;
        }
    }
    claim.lock.reset();
    if (claim.why.isEmpty()) {
        claim.why = whyNotWritable(path);
    }
    return claim;
}

}  // namespace pelm
