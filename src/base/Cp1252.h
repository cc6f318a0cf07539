#pragma once

#include <QByteArray>
#include <QString>

namespace pelm {

// Windows-1252, the code page of every text pelm shares with the controllers'
// world (files and device texts).

// Bytes to text; the five unassigned bytes map to the C1 control of the same value.
[[nodiscard]] QString fromCp1252(const QByteArray& bytes);

// Text to bytes; a character outside the code page becomes '?'.
[[nodiscard]] QByteArray toCp1252(const QString& text);

// One character to its byte ('?' when it has none).
[[nodiscard]] char toCp1252(QChar c);

}  // namespace pelm
