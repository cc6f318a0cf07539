#include "core/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <map>
#include <memory>

#include <signal.h>

#include "base/DebugLog.h"

namespace pelm {
namespace {

// The held locks by the path of their file.
std::map<QString, std::unique_ptr<QLockFile>>& heldLocks() {
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

// True when the lock that stands in the way was left by a process of this machine that no
// longer runs: it could not be taken over (QLockFile removes such a lock where it can).
[[nodiscard]] bool leftByAnEndedProcess(const QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0) {
        return false;
    }
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Why nothing can be written in the folder, in the system's words.
[[nodiscard]] QString whyNotWritable(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("pelm-lock-XXXXXX.probe")));
    if (!probe.open()) {
        return probe.errorString();
    }
    if (probe.write("0\n", 2) != 2 || !probe.flush()) {
        return probe.errorString();
    }
    return QStringLiteral("the lock left by a program that ended cannot be replaced");
}

}  // namespace

QString SingleInstanceFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool ClaimSingleInstance(const QString& folder) {
    const QString path = QDir(folder).filePath(kSingleInstanceLockName);
    heldLocks().erase(path);
    auto lock = std::make_unique<QLockFile>(path);
    // The lock is held for the whole run: its age says nothing, only a dead owner makes it stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        heldLocks()[path] = std::move(lock);
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError && !leftByAnEndedProcess(*lock)) {
        return false;
    }
    // A lock that cannot be made, or one left by a process that no longer runs that cannot be
    // taken over (the folder is full or read-only): no other instance is running.
    WriteLog(QStringLiteral("[SingleInstance] no lock file in ") + folder + QStringLiteral(" (") +
             whyNotWritable(folder) + QStringLiteral("); the instance check is skipped"));
    return true;
}

void ReleaseSingleInstance() {
    heldLocks().clear();
}

}  // namespace pelm
