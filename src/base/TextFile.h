#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

#include "base/RegularFile.h"

class QSaveFile;

namespace pelm {

// Text files shared with the controllers' world: Windows-1252, lines ended by
// CR LF when written; LF alone is accepted when read, and so is UTF-8 behind a byte-order mark.
// A text that holds a character Windows-1252 lacks (read from such a UTF-8 file) is written in
// UTF-8 behind the mark, so that it reads back as it was; any other stays Windows-1252.

// The lines of the file, without their line ends; nullopt when it cannot be read, is no
// regular file or holds more than maxBytes (RegularFile.h), with the reason in why when given.
[[nodiscard]] std::optional<QStringList> readTextLines(const QString& path,
                                                       qint64 maxBytes = kMaxTextFileBytes,
                                                       QString* why = nullptr);

// The lines of a text, without their line ends (CR LF or LF); a final line end starts no
// further line.
[[nodiscard]] QStringList splitTextLines(const QString& text);

// The text of the bytes that follow a file's UTF-8 byte-order mark, character for character: a
// further U+FEFF there is a character of the text, not a second mark to drop, so what pelm
// writes behind one mark reads back the same.
[[nodiscard]] QString fromUtf8BehindMark(QByteArrayView bytes);

// The text of a whole text file's bytes: UTF-8 behind its one byte-order mark, as an editor (or
// pelm for its own files) saves it, else Windows-1252 as the controllers' world writes them.
[[nodiscard]] QString textOfFileBytes(QByteArrayView bytes);

// The whole text of the file (line ends kept as they are); nullopt as for readTextLines.
[[nodiscard]] std::optional<QString> readText(const QString& path,
                                              qint64 maxBytes = kMaxTextFileBytes,
                                              QString* why = nullptr);

// The bytes of a text file of the lines, each ended by CR LF: Windows-1252 when every character
// is one of the code page, else UTF-8 behind the byte-order mark; either reads back the lines.
[[nodiscard]] QByteArray textFileBytes(const QStringList& lines);

// The bytes of the lines in UTF-8 behind the byte-order mark, each ended by CR LF.
[[nodiscard]] QByteArray utf8FileBytes(const QStringList& lines);

// Writes textFileBytes(lines) through a temporary file renamed into
// place: on failure the previous file is left as it was and error (when given) receives
// the reason.
[[nodiscard]] bool writeTextLines(const QString& path, const QStringList& lines,
                                  QString* error = nullptr);

// Writes the bytes through a temporary file renamed into place only when every byte reached
// it; on failure the previous file is left as it was and error (when given) receives the reason.
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes,
                                  QString* error = nullptr);

// The same, the temporary file given these permissions before any byte reaches it (a secret is
// never readable by others, not even for a moment).
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes,
                                  QFileDevice::Permissions permissions, QString* error = nullptr);

// A file of the program's own folders, written as writeWholeFile writes, but never through a
// link: a link standing at its name (to nothing, or to a file elsewhere) is refused, not
// followed, so that nothing is written outside those folders on the strength of a link.
[[nodiscard]] bool writeOwnFile(const QString& path, const QByteArray& bytes,
                                QString* error = nullptr);
// True when a link stands at the name of a file of the program's own folders, which is then not
// written; error (when given) says so in the operator's language.
[[nodiscard]] bool RefuseOwnFileLink(const QString& path, QString* error);
[[nodiscard]] bool writeOwnFile(const QString& path, const QByteArray& bytes,
                                QFileDevice::Permissions permissions, QString* error = nullptr);

// Who chose the path a file is written at: the operator, in a save dialog (which asked before
// writing where anything stands, a link included, and named where it leads), or the program, in
// its own folders (writeOwnFile: a link there is refused). Writers that serve both say which.
enum class FileChosenBy { Operator, Program };

// writeWholeFile for a path the operator chose, writeOwnFile for one of the program's.
[[nodiscard]] bool writeFileChosenBy(FileChosenBy chosenBy, const QString& path,
                                     const QByteArray& bytes, QString* error = nullptr);

// writeTextLines into one of the program's own folders: textFileBytes(lines) by writeOwnFile.
[[nodiscard]] bool writeOwnTextFile(const QString& path, const QStringList& lines,
                                    QString* error = nullptr);

// Puts a file written through QSaveFile in place only when every byte reached it: the last
// buffered block is flushed and checked first, because commit() does not report a write that
// fails while it flushes. On failure the temporary file goes, the target stays as it was and
// error (when given) receives the reason.
[[nodiscard]] bool commitWhole(QSaveFile& file, QString* error = nullptr);

}  // namespace pelm
