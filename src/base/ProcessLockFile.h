#pragma once

#include <QString>

namespace pelm {

// A lock file held from its claim to the end of the process (or to the object's end), of the same
// form as Qt's QLockFile: an flock on the file, and in it the holder's process id, program name,
// host and machine and boot identities. A program that locks the same file with QLockFile sees it
// held, and this sees theirs. Unlike QLockFile it is not flushed to the disk on the claim: the
// hold is the flock, which the system keeps in memory and drops when the process ends; the file's
// words only name the holder, and a file that a power cut left empty or half written names no
// running process.
class ProcessLockFile {
  public:
    enum class Claim {
        Held,           // this process holds it
        HeldByAnother,  // a running process holds it (or is making it now)
        CannotMake,     // the file cannot be made, or a stale one cannot be replaced
    };

    explicit ProcessLockFile(QString path);
    ~ProcessLockFile();
    ProcessLockFile(const ProcessLockFile&) = delete;
    ProcessLockFile& operator=(const ProcessLockFile&) = delete;

    // Claims the file without waiting; a file left by a process of this machine that no longer
    // runs is taken over. Claiming a lock already held answers Held.
    [[nodiscard]] Claim claim();

    // Removes the file and lets the lock go (the destructor does it too).
    void release();

    // The system's words for the last claim that could not make the file.
    [[nodiscard]] QString errorText() const { return error_; }

  private:
    QString path_;
    int fd_ = -1;
    QString error_;
};

}  // namespace pelm
