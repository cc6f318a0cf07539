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

// The text in upper case, character by character, where the upper-case form is itself a
// character of the code page; any other character stays as it is (µ, ß and ƒ have no
// upper-case form there), so that the text keeps its length and every character it had.
[[nodiscard]] QString toUpperCp1252(const QString& text);

}  // namespace pelm
