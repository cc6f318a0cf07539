#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pelm {

// Text files that pelm alone reads and writes (such as the bank test's "Test.ini"): they keep
// every character the operator typed. They are written in UTF-8 behind its byte-order mark,
// with CR LF line ends; a file without the mark is an older one, read as Windows-1252. The
// lines are written as they are behind the one mark, and read back the same, a U+FEFF that
// begins them included.

// The lines of the file, without their line ends; nullopt when it cannot be read, with the
// reason in why when given (RegularFile.h).
[[nodiscard]] std::optional<QStringList> readOwnTextLines(const QString& path,
                                                          QString* why = nullptr);

// Writes the lines through a temporary file renamed into place: on failure the previous file is
// left as it was, and why (when given) holds the reason in the operator's language.
[[nodiscard]] bool writeOwnTextLines(const QString& path, const QStringList& lines,
                                     QString* why = nullptr);

}  // namespace pelm
