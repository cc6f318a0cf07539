#include "core/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

#include "base/DebugLog.h"

namespace pelm {
namespace {

std::unique_ptr<QLockFile>& heldLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

}  // namespace

QString SingleInstanceFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool ClaimSingleInstance(const QString& folder) {
    ReleaseSingleInstance();
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kSingleInstanceLockName));
    // The lock is held for the whole run: its age says nothing, only a dead owner makes it stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        heldLock() = std::move(lock);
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
    heldLock().reset();
}

}  // namespace pelm
