#include "base/RegularFile.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/DebugLog.h"
#include "base/LowerTexts.h"

namespace pelm {
namespace {

// The reasons, in the operator's language (LowerTexts.h).
constexpr int kFolderText = 8762;
constexpr int kNotRegularText = 8763;
constexpr int kTooLargeText = 8764;
constexpr int kGrewText = 8765;
constexpr int kNotOpenedText = 8766;
constexpr int kNotReadText = 8767;

bool tell(const QString& reason, QString* why) {
    if (why != nullptr) {
        *why = reason;
    }
    return false;
}

bool refuse(const QString& path, const QString& reason, QString* why) {
    WriteLog(QStringLiteral("[ReadFile] ") + path + QStringLiteral(" refused: ") + reason);
    return tell(reason, why);
}

QString notRegular() {
    return LowerText(kNotRegularText, "not a regular file");
}

// The system's own words for an error, behind the reader's.
QString systemReason(int error) {
    return LowerText(kNotOpenedText, "it cannot be opened: %1")
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString notRead(const QString& detail) {
    return LowerText(kNotReadText, "it cannot be read: %1").arg(detail);
}

// Clears O_NONBLOCK, with which a file was opened so that a FIFO could not hang the open.
bool blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

mode_t modeOf(QFileDevice::Permissions permissions) {
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission)) {
            mode |= bit;
        }
    }
    return mode;
}

// A file that grew beyond its cap after its size was checked on opening.
bool grew(const QString& path, qint64 maxBytes, QString* why) {
    return refuse(path,
                  LowerText(kGrewText, "more than the %1 bytes such a file may have").arg(maxBytes),
                  why);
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
        if (error == ENOENT && NothingAt(path)) {
            if (why != nullptr) {
                *why = QString::fromLocal8Bit(std::strerror(error));
            }
            return false;
        }
        if (error == ENOENT) {
            return refuse(path, notRegular(), why);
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
        return refuse(path, LowerText(kFolderText, "a folder, not a file"), why);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(path, notRegular(), why);
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        return refuse(
            path,
            LowerText(kTooLargeText, "%1 bytes, more than the %2 bytes such a file may have")
                .arg(info.st_size)
                .arg(maxBytes),
            why);
    }
    if (!blocking(fd)) {
        const int error = errno;
        ::close(fd);
        return refuse(path, systemReason(error), why);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(path, notRead(file.errorString()), why);
    }
    return true;
}

bool OpenToAppend(QFile& file, const QString& path, QFileDevice::Permissions permissions,
                  QString* why) {
    const QByteArray name = QFile::encodeName(path);
    const mode_t mode = modeOf(permissions);
    // Made only where nothing stands (O_EXCL follows no link); what stands there already is
    // opened only when it is no link, and without blocking on a FIFO.
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) {
        fd = ::open(name.constData(),
                    O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) {
        const int error = errno;
        if (error == EISDIR) {
            return tell(LowerText(kFolderText, "a folder, not a file"), why);
        }
        // A link (ELOOP), or a FIFO without a reader (ENXIO).
        if (error == ELOOP || error == ENXIO) {
            return tell(notRegular(), why);
        }
        return tell(systemReason(error), why);
    }
    struct stat info {};
    QString reason;
    if (::fstat(fd, &info) != 0) {
        reason = systemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        reason = notRegular();
    } else if (!blocking(fd)) {
        reason = systemReason(errno);
    }
    if (!reason.isEmpty()) {
        ::close(fd);
        return tell(reason, why);
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return tell(file.errorString(), why);
    }
    return true;
}

bool NothingAt(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

QString UnusedNameFrom(const QString& first) {
    // Bounded: a folder that cannot be searched says of no name that nothing stands there; the
    // last name tried is then refused by its writer with the real reason.
    constexpr int kMostNames = 1000;
    QString name = first;
    for (int n = 2; n <= kMostNames && !NothingAt(name); ++n) {
        name = first + QLatin1Char('.') + QString::number(n);
    }
    return name;
}

QString NotRegularAt(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return errno == ENOENT ? QString() : systemReason(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return LowerText(kFolderText, "a folder, not a file");
    }
    if (!S_ISREG(info.st_mode)) {
        return notRegular();
    }
    return {};
}

bool DatabaseFilesRegular(const QString& path, QString* why) {
    const auto regularOrNothing = [&path, why](const QString& file) {
        if (NothingAt(file)) {
            return true;
        }
        // Only its type is judged here; SQLite reads it afterwards, of whatever size.
        QFile probe;
        QString reason;
        if (OpenRegularFile(probe, file, std::numeric_limits<qint64>::max(), &reason)) {
            return true;
        }
        if (why != nullptr) {
            // A companion is named, the database itself is the one its caller names.
            *why = file == path ? reason : file + QStringLiteral(": ") + reason;
        }
        return false;
    };
    if (!regularOrNothing(path)) {
        return false;
    }
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        if (!regularOrNothing(path + QLatin1String(companion))) {
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> ReadOpenedFile(QFile& file, const QString& path, qint64 maxBytes,
                                         QString* why) {
    // Its size was checked on opening; a file that grew meanwhile is read no further than one
    // byte beyond the cap, which is enough to refuse it.
    const qint64 wanted = maxBytes < std::numeric_limits<qint64>::max() ? maxBytes + 1 : maxBytes;
    // Read in pieces: one read of the whole allowance would set aside the cap's bytes for
    // every small file.
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::clamp<qint64>(file.size() + 1, 1, kPiece)));
    while (bytes.size() < wanted) {
        const QByteArray piece = file.read(std::min<qint64>(kPiece, wanted - bytes.size()));
        if (file.error() != QFileDevice::NoError) {
            refuse(path, notRead(file.errorString()), why);
            return std::nullopt;
        }
        if (piece.isEmpty()) {
            break;
        }
        bytes.append(piece);
    }
    if (bytes.size() > maxBytes) {
        grew(path, maxBytes, why);
        return std::nullopt;
    }
    return bytes;
}

bool CopyOpenedFile(QIODevice& in, const QString& path, QIODevice& out, qint64 maxBytes,
                    QString* why) {
    constexpr qint64 kPiece = qint64{1} << 20;
    QByteArray piece(static_cast<qsizetype>(kPiece), Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 got = in.read(piece.data(), kPiece);
        if (got < 0) {
            return refuse(path, notRead(in.errorString()), why);
        }
        // Not atEnd(): a file's size as last seen may be more than what is still there.
        if (got == 0) {
            return true;
        }
        copied += got;
        if (copied > maxBytes) {
            return grew(path, maxBytes, why);
        }
        if (out.write(piece.constData(), got) != got) {
            if (why != nullptr) {
                *why = out.errorString();
            }
            return false;
        }
    }
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes, QString* why) {
    QFile file;
    if (!OpenRegularFile(file, path, maxBytes, why)) {
        return std::nullopt;
    }
    return ReadOpenedFile(file, path, maxBytes, why);
}

}  // namespace pelm
