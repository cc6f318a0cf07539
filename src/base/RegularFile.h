#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace pelm {

// Every file pelm reads goes through here: only a regular file is opened (a FIFO, a device
// or a folder in a file's place would hang the reader or mean nothing), and only up to a
// size that the reader names, so that a huge file is refused before it is read.

// The cap of a text file that names no smaller one: far above any table, parameter,
// structure or log file pelm shares with the controllers' world.
inline constexpr qint64 kMaxTextFileBytes = qint64{16} * 1024 * 1024;

// Opens path for reading into file when it is a regular file of at most maxBytes. False
// otherwise, with the reason (for the operator and the log) in why when given; the
// refusal is also written to the debug log with the file's name.
[[nodiscard]] bool OpenRegularFile(QFile& file, const QString& path, qint64 maxBytes,
                                   QString* why = nullptr);

// The bytes of a regular file of at most maxBytes; nullopt otherwise (why as above).
[[nodiscard]] std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes,
                                                        QString* why = nullptr);

}  // namespace pelm
