#include "core/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <map>
#include <memory>

#include "base/DebugLog.h"
#include "base/ProcessLockFile.h"

namespace pelm {
namespace {

// The held locks by the path of their file.
std::map<QString, std::unique_ptr<ProcessLockFile>>& heldLocks() {
    static std::map<QString, std::unique_ptr<ProcessLockFile>> locks;
    return locks;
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
    // The lock is held for the whole run: its age says nothing, only a dead owner makes it stale.
    auto lock = std::make_unique<ProcessLockFile>(path);
    switch (lock->claim()) {
        case ProcessLockFile::Claim::Held:
            heldLocks()[path] = std::move(lock);
            return true;
        case ProcessLockFile::Claim::HeldByAnother:
            return false;
        case ProcessLockFile::Claim::CannotMake:
            break;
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
