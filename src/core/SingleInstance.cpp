#include "core/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <map>
#include <memory>

#include "base/DebugLog.h"

namespace pelm {
namespace {

// The held locks by the path of their file.
std::map<QString, std::unique_ptr<QLockFile>>& heldLocks() {
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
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
    if (lock->error() == QLockFile::LockFailedError) {
        return false;
    }
    WriteLog(QStringLiteral("[SingleInstance] no lock file in ") + folder +
             QStringLiteral("; the instance check is skipped"));
    return true;
}

void ReleaseSingleInstance() {
    heldLocks().clear();
}

}  // namespace pelm
