#pragma once

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace pelm {

// The one reader of numbers in texts (settings, file fields, tags, command-line
// values): the number at the start of the text. Blanks, tabs and line ends are
// skipped; "." is always the decimal point; an exponent "E" or "D" may follow;
// "&H" and "&O" give hexadecimal and octal numbers; reading stops at the first
// other character; a text without a number gives 0.
[[nodiscard]] double Val(const QString& text);

// A whole number that is all the text holds, blanks at either end aside: digits of the base,
// a sign only in base 10. Anything else gives nullopt, so a damaged field is refused rather than
// read as its first digits (Qt's own integer reading ends at a NUL and still says it read).
[[nodiscard]] std::optional<qint64> WholeNumber(const QString& text, int base = 10);

// WholeNumber of a fixed field in which a text of blanks only, or none (a line that ends before
// the field), holds no digits and reads 0.
[[nodiscard]] std::optional<qint64> BlankOrWholeNumber(const QString& text, int base = 10);

// The nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// NaN gives 0; values beyond the range saturate.
[[nodiscard]] qint64 RoundHalfEven(double value);

// RoundHalfEven into a narrower integer, saturated at its limits.
template <typename Int>
[[nodiscard]] Int RoundHalfEvenTo(double value) {
    static_assert(std::is_integral_v<Int>);
    const qint64 whole = RoundHalfEven(value);
    if (whole < static_cast<qint64>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (whole > static_cast<qint64>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(whole);
}

// Writes value with a number pattern: "0" a digit always written, "#" a digit
// written only when significant, "." the user's decimal separator, "," between
// integer digits groups thousands with the user's group separator, a backslash
// writes the next character literally, text in double quotes is copied, any
// other character is copied. The value is rounded to the pattern's last digit,
// halves away from zero. An empty pattern writes the number in plain decimal
// (with "."), up to 15 significant digits.
[[nodiscard]] QString FormatNumber(double value, const QString& pattern);

// A whole number with at least two digits, zero-padded: "07", "12", "123".
[[nodiscard]] QString TwoDigits(int n);

}  // namespace pelm
