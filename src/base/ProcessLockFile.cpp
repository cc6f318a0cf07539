#include "base/ProcessLockFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelm {
namespace {

// A few claims at most: each further one follows a stale file removed, or a holder that let go
// between two looks.
constexpr int kClaimAttempts = 3;

// A lock file that names nobody is left over once it has not been written for this long: its
// maker takes the flock and writes its words at once.
constexpr qint64 kUnnamedStaleSeconds = 10;

// This program's name as the system tells it for a process id, which is what QLockFile compares
// with the name in a lock file to tell a holder that still runs from another program that took
// over its process id.
QByteArray programName() {
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (target.isEmpty()) {
        target = QCoreApplication::applicationFilePath();
    }
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return QFileInfo(target).fileName().toUtf8();
}

QByteArray contents() {
    return QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n' + programName() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

// The name of the program that runs as the process (as programName() tells it); empty when the
// system does not tell it (another user's process).
QString nameOfProcess(qint64 pid) {
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

// True when the file, whose flock nobody holds, names a process of this machine that no longer
// runs: its process id is free, or taken by another program since (after a restart of the
// machine, say). A file that names nobody was left so by an end before its words reached the
// disk, or its maker is writing it now, between its making and its flock: only one that has not
// been written for a while is stale.
bool namesAnEndedProcess(const QString& path) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QLockFile(path).getLockInfo(&pid, &host, &application) || pid <= 0) {
        const QDateTime written = QFileInfo(path).lastModified();
        return written.isValid() &&
               qAbs(written.secsTo(QDateTime::currentDateTime())) > kUnnamedStaleSeconds;
    }
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        return false;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        return true;
    }
    const QString running = nameOfProcess(pid);
    return !running.isEmpty() && !application.isEmpty() && running != application;
}

// The file that stands at the path is the one open on fd (not one made anew since it was opened).
bool stillAtPath(int fd, const QByteArray& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

ProcessLockFile::ProcessLockFile(QString path) : path_(std::move(path)) {}

ProcessLockFile::~ProcessLockFile() {
    release();
}

ProcessLockFile::Claim ProcessLockFile::claim() {
    if (fd_ >= 0) {
        return Claim::Held;
    }
    error_.clear();
    const QByteArray path = QFile::encodeName(path_);
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Made here: the flock is taken before a word is written, so that a process that
            // finds the file meanwhile sees it held. No flush: the hold does not live on the disk.
            static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
            if (!writeAll(fd, contents())) {
                error_ = QString::fromLocal8Bit(std::strerror(errno));
                ::unlink(path.constData());
                ::close(fd);
                return Claim::CannotMake;
            }
            fd_ = fd;
            return Claim::Held;
        }
        if (errno != EEXIST) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return Claim::CannotMake;
        }
        const int other = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (other < 0) {
            if (errno == ENOENT) {
                continue;  // its holder let it go meanwhile
            }
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return Claim::CannotMake;
        }
        if (::flock(other, LOCK_EX | LOCK_NB) != 0) {
            ::close(other);
            return Claim::HeldByAnother;
        }
        // Nobody holds it. It is taken over only when it names a process that ended, and only
        // the very file judged (held here meanwhile) is removed.
        if (!namesAnEndedProcess(path_)) {
            ::close(other);
            return Claim::HeldByAnother;
        }
        const bool removed = !stillAtPath(other, path) || ::unlink(path.constData()) == 0;
        const int why = errno;
        ::close(other);
        if (!removed) {
            error_ = QString::fromLocal8Bit(std::strerror(why));
            return Claim::CannotMake;
        }
    }
    return Claim::HeldByAnother;
}

void ProcessLockFile::release() {
    if (fd_ < 0) {
        return;
    }
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace pelm
