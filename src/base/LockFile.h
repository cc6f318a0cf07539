#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace pelm {

// The lock files pelm holds (the single-instance lock, the waiting-samples file's lock) are taken
// here, on one road: only a live holder keeps pelm out. A lock file whose owner ended is taken
// over, and so is one that holds no owner at all (left empty by a power loss) while no process
// holds the system's lock on it. Whatever else stands at the lock's name (a folder, a FIFO, a
// link, even one to nothing) is neither opened in a way that could block nor followed: it is
// refused, with the reason.

struct LockFileClaim {
    enum class Outcome {
        Taken,          // lock holds the lock now
        HeldByAnother,  // a process that still runs holds it
        NotUsable,      // nothing can be locked there; why says why
    };
    Outcome outcome = Outcome::NotUsable;
    QString why;
    bool notAFile = false;  // NotUsable for what stands at the name: no lock file
    std::unique_ptr<QLockFile> lock;

    LockFileClaim();
    LockFileClaim(LockFileClaim&&) noexcept;
    LockFileClaim& operator=(LockFileClaim&&) noexcept;
    ~LockFileClaim();
};

// Takes the lock file at path, never waiting. The lock is held for as long as its holder runs:
// its age says nothing.
[[nodiscard]] LockFileClaim TakeLockFile(const QString& path);

}  // namespace pelm
