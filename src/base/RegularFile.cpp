#include "base/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/DebugLog.h"

namespace pelm {
namespace {

bool refuse(const QString& path, const QString& reason, QString* why) {
    WriteLog(QStringLiteral("[ReadFile] ") + path + QStringLiteral(" refused: ") + reason);
    if (why != nullptr) {
        *why = reason;
    }
    return false;
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

bool OpenRegularFile(QFile& file, const QString& path, qint64 maxBytes, QString* why) {
    // Opened without blocking, so that a FIFO without a writer does not hang the open itself;
    // its type is then judged on what was opened, not on a name that could change meanwhile.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A file that is not there is not refused: its readers tell the operator in their words.
        if (error == ENOENT) {
            if (why != nullptr) {
                *why = systemReason(error);
            }
            return false;
        }
        return refuse(path, systemReason(error), why);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(path, systemReason(error), why);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return refuse(path, QStringLiteral("a folder, not a file"), why);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(path, QStringLiteral("not a regular file"), why);
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        return refuse(path,
                      QStringLiteral("%1 bytes, more than the %2 bytes such a file may have")
                          .arg(info.st_size)
                          .arg(maxBytes),
                      why);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(path, systemReason(error), why);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(path, file.errorString(), why);
    }
    return true;
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes, QString* why) {
    QFile file;
    if (!OpenRegularFile(file, path, maxBytes, why)) {
        return std::nullopt;
    }
    // Its size was checked on opening; one that grew beyond the cap meanwhile is refused.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        refuse(path, file.errorString(), why);
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        refuse(path, QStringLiteral("more than the %1 bytes such a file may have").arg(maxBytes),
               why);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace pelm
