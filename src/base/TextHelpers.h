#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace pelm {

// The values joined by the separator, each as its text (numbers in decimal).
[[nodiscard]] QString JoinVals(const QString& separator, const QVariantList& values);

// As JoinVals, each number (or text that holds a number) written with the pattern.
[[nodiscard]] QString JoinFormatted(const QString& separator, const QString& pattern,
                                    const QVariantList& values);

// The text repeated count times; empty when count is below 1.
[[nodiscard]] QString RepeatText(int count, const QString& text);

// Exactly n characters: the text (trimmed of blanks first when asked), blank-filled or cut.
[[nodiscard]] QString FixLen(const QString& text, int n, bool trimFirst);

// The digits of the text in order; with decimals allowed, "," and "." become ",".
[[nodiscard]] QString OnlyDigits(const QString& text, bool decimalsAllowed);

// Drops ")" + CR pairs, trims blanks and folds runs of blanks (device event texts).
[[nodiscard]] QString CleanSpaces(const QString& text);

// Element i when it exists, else the default.
[[nodiscard]] QString ArrItemOrDefault(const QStringList& list, int i, const QString& fallback);

// Element i when it exists and is not empty, else the default.
[[nodiscard]] QString ArrTextOrDefault(const QStringList& list, int i, const QString& fallback);

// Numbers compare by value, texts exactly; a number never equals a text.
[[nodiscard]] bool VarEqual(const QVariant& a, const QVariant& b);

// The text without leading and trailing blanks (other white space is kept).
[[nodiscard]] QString TrimBlanks(const QString& text);

// A field of a fixed-column line: the characters of columns first to first + count - 1,
// counted from 1 (count -1: to the end of the line); shorter when the line ends before.
[[nodiscard]] QString Columns(const QString& line, int first, int count = -1);

// The text of a value: numbers in plain decimal, anything else as its text.
[[nodiscard]] QString ValueText(const QVariant& value);

}  // namespace pelm
