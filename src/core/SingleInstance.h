#pragma once

#include <QString>

namespace pelm {

// One running pelm per user and per user folder: lock files in the user's runtime folder and in
// the per-user folder, held from start-up to the end of the process. A lock left by a process that
// no longer runs is taken over (base/LockFile.h).

inline const QString kSingleInstanceLockName = QStringLiteral("pelm.lock");

// The user's runtime folder (XDG_RUNTIME_DIR).
[[nodiscard]] QString SingleInstanceFolder();

// Claims the lock in folder (beside any lock held in another folder). False only when another
// running instance holds it; a lock file left by one that ended, or left empty, is taken over. A
// lock that cannot be made for another reason (a folder that cannot be written, something else
// than a file at its name) is logged and lets the program start; for something standing at the
// lock's name, notALock (when given) names it and why, for the operator.
[[nodiscard]] bool ClaimSingleInstance(const QString& folder, QString* notALock = nullptr);

// Gives the locks back (tests; the end of the process releases it as well).
void ReleaseSingleInstance();

}  // namespace pelm
