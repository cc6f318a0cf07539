#include "core/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <map>
#include <memory>
#include <utility>

#include "base/DebugLog.h"
#include "base/LockFile.h"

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

bool ClaimSingleInstance(const QString& folder, QString* notALock) {
    const QString path = QDir(folder).filePath(kSingleInstanceLockName);
    heldLocks().erase(path);
    LockFileClaim claim = TakeLockFile(path);
    if (claim.outcome == LockFileClaim::Outcome::Taken) {
        heldLocks()[path] = std::move(claim.lock);
        return true;
    }
    if (claim.outcome == LockFileClaim::Outcome::HeldByAnother) {
        return false;
    }
    // No lock can be held there (the folder is full or read-only, or something else stands at
    // the lock's name): no other instance is known to run.
    WriteLog(QStringLiteral("[SingleInstance] no lock file at ") + path + QStringLiteral(" (") +
             claim.why + QStringLiteral("); the instance check is skipped"));
    if (notALock != nullptr && claim.notAFile) {
        *notALock = path + QStringLiteral(": ") + claim.why;
    }
    return true;
}

void ReleaseSingleInstance() {
    heldLocks().clear();
}

}  // namespace pelm
