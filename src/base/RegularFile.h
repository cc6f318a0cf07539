#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

class QFile;
class QIODevice;

namespace pelm {

// Every file pelm reads goes through here: only a regular file is opened (a FIFO, a device
// or a folder in a file's place would hang the reader or mean nothing), and only up to a
// size that the reader names, so that a huge file is refused before it is read.

// The cap of a text file that names no smaller one: far above any table, parameter,
// structure or log file pelm shares with the controllers' world.
inline constexpr qint64 kMaxTextFileBytes = qint64{16} * 1024 * 1024;

// Opens path for reading into file when it is a regular file of at most maxBytes. False
// otherwise, with the reason (for the operator and the log) in why when given; the
// refusal is also written to the debug log with the file's name. The reason is in the operator's
// language (LowerTexts.h); a file that is not there is no refusal, and why then holds the
// system's words (a link that leads nowhere is refused: it is no file that is missing).
[[nodiscard]] bool OpenRegularFile(QFile& file, const QString& path, qint64 maxBytes,
                                   QString* why = nullptr);

// The permissions of a new file that names none: read and write for all, as the file mode mask
// leaves them.
inline constexpr QFileDevice::Permissions kNewFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

// Opens path for appending into file, making it (with these permissions, as the file mode mask
// leaves them) only where nothing at all stands: never through a link, not even one that leads
// nowhere, so that no file is made or grown outside the folder it is in. Only a regular file is
// opened. False otherwise, with the reason in why when given, in the words OpenRegularFile uses;
// nothing is written to the debug log here, for the debug log is written through it.
[[nodiscard]] bool OpenToAppend(QFile& file, const QString& path,
                                QFileDevice::Permissions permissions = kNewFilePermissions,
                                QString* why = nullptr);

// True when nothing at all stands at path, not even a link: a file that is not there, which its
// readers tell in their own words (or not at all), where anything else in its place is refused.
[[nodiscard]] bool NothingAt(const QString& path);

// The first of first, first + ".2", first + ".3" … at which nothing at all stands (NothingAt): the
// name a copy put aside gets, so that one kept at an earlier time is never overwritten. After a
// thousand names taken the last is given.
[[nodiscard]] QString UnusedNameFrom(const QString& first);

// Why what stands at path is no regular file, in the words OpenRegularFile uses; empty when
// nothing stands there or a regular file does. Judged on the name itself: a link, even one to a
// file, is never followed, and nothing is opened.
[[nodiscard]] QString NotRegularAt(const QString& path);

// An SQLite database file and its companions ("-journal", "-wal", "-shm") before SQLite opens
// them: SQLite opens whatever stands at those paths, and a FIFO there would hang its first read
// for ever. True when path and each companion is a regular file or nothing at all; false
// otherwise, with why as for OpenRegularFile (a companion named in it).
[[nodiscard]] bool DatabaseFilesRegular(const QString& path, QString* why = nullptr);

// The bytes of a file that OpenRegularFile opened, when it still holds at most maxBytes: one
// that grew since is read no further than a byte beyond the cap. nullopt otherwise (why as
// above).
[[nodiscard]] std::optional<QByteArray> ReadOpenedFile(QFile& file, const QString& path,
                                                       qint64 maxBytes, QString* why = nullptr);

// Copies what is left of in (a file that OpenRegularFile opened, named path) into out, at most
// maxBytes in all. It ends at the first read that brings nothing, for a file cut short meanwhile
// may still look unfinished. False on an error of either side, or when the file grew beyond
// maxBytes; why as above (out's own words for an error writing).
[[nodiscard]] bool CopyOpenedFile(QIODevice& in, const QString& path, QIODevice& out,
                                  qint64 maxBytes, QString* why = nullptr);

// The bytes of a regular file of at most maxBytes; nullopt otherwise (why as above).
[[nodiscard]] std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes,
                                                        QString* why = nullptr);

}  // namespace pelm
