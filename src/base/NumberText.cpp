/*
 * Reads numbers out of texts and rounds doubles to whole numbers. Val walks the text with a Reader
 * that skips blanks after every step, so "1 2" reads as 12. It sends "&H" and "&O" to readRadix,
 * and sends anything else to readDecimal, which gathers sign, digits, point and exponent into a
 * std::string for std::from_chars. WholeNumber checks every character itself before
 * QString::toLongLong converts.
 */
#include "base/NumberText.h"

#include <QLocale>

#include <charconv>
#include <string>
#include <vector>

namespace pelm {
namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Letters only go up to F, and a digit at or above the base gives -1; '8' in base 8 ends readRadix
// that way.
int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9') {
        v = u - '0';
    } else if (u >= 'A' && u <= 'F') {
        v = u - 'A' + 10;
    } else if (u >= 'a' && u <= 'f') {
        v = u - 'a' + 10;
    }
    return v >= 0 && v < base ? v : -1;
}

// Reads a text character by character, skipping blanks.
class Reader {
  public:
    explicit Reader(const QString& text) : text_(text) { skipBlanks(); }

    [[nodiscard]] bool atEnd() const { return pos_ >= text_.size(); }
    [[nodiscard]] QChar peek() const { return atEnd() ? QChar() : text_.at(pos_); }
    // The character is upper-cased, so 'e', 'd', 'h' and 'o' match as well; past the end, peek
    // gives a null QChar that matches nothing.
    [[nodiscard]] bool peekIs(char c) const { return peek().toUpper() == QLatin1Char(c); }
    void next() {
        ++pos_;
        skipBlanks();
    }

  private:
    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_.at(pos_))) {
            ++pos_;
        }
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

double readRadix(Reader& r, int base) {
    double value = 0;
    // Accumulates in a double: "&HFF" gives 15*16+15 = 255, no digits gives 0, and huge values
    // lose precision instead of overflowing.
    for (int d = digitValue(r.peek(), base); d >= 0; d = digitValue(r.peek(), base)) {
        value = value * base + d;
        r.next();
    }
    return value;
}

void readDigits(Reader& r, std::string& out) {
    while (isDigit(r.peek())) {
        out.push_back(static_cast<char>(r.peek().unicode()));
        r.next();
    }
}

double readDecimal(Reader& r) {
    std::string number;
    if (r.peekIs('-') || r.peekIs('+')) {
        number.push_back(static_cast<char>(r.peek().unicode()));
        r.next();
    }
    // Counting starts after the sign, so a lone "-" or "." is seen to hold no digit and reads 0.
    const size_t digitsStart = number.size();
    readDigits(r, number);
    if (r.peekIs('.')) {
        number.push_back('.');
        r.next();
        readDigits(r, number);
    }
    if (number.find_first_of("0123456789", digitsStart) == std::string::npos) {
        return 0;
    }
    // An exponent with no digits is dropped and the mantissa stands: "1E" gives 1, "2D3" gives
    // 2000.
    if (r.peekIs('E') || r.peekIs('D')) {
        std::string exponent = "e";
        r.next();
        if (r.peekIs('-') || r.peekIs('+')) {
            exponent.push_back(static_cast<char>(r.peek().unicode()));
            r.next();
        }
        const size_t before = exponent.size();
        readDigits(r, exponent);
        if (exponent.size() > before) {
            number += exponent;
        }
    }
    // from_chars refuses a leading '+'; number is not empty here because a digit was found.
    if (number.front() == '+') {
        number.erase(0, 1);
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: give the nearest representable one.
        const bool tiny = number.find("e-") != std::string::npos;
        const bool negative = number.front() == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -value : value;
    }
    return value;
}

}  // namespace

double Val(const QString& text) {
    Reader r(text);
    if (!r.peekIs('&')) {
        return readDecimal(r);
    }
    r.next();
    if (r.peekIs('H')) {
        r.next();
        return readRadix(r, 16);
    }
    if (r.peekIs('O')) {
        r.next();
        return readRadix(r, 8);
    }
    return 0;
}

std::optional<qint64> WholeNumber(const QString& text, int base) {
    const QString t = text.trimmed();
    qsizetype first = 0;
    if (base == 10 && !t.isEmpty() &&
        (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        first = 1;
    }
    // An empty text or a bare sign has no digit to read.
    if (first == t.size()) {
        return std::nullopt;
    }
    for (qsizetype i = first; i < t.size(); ++i) {
        // toLongLong only sees digits of the base here, so its ok is left to refuse values beyond
        // qint64.
        if (digitValue(t.at(i), base) < 0) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = t.toLongLong(&ok, base);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

std::optional<qint64> BlankOrWholeNumber(const QString& text, int base) {
    if (text.trimmed().isEmpty()) {
        return 0;
    }
    return WholeNumber(text, base);
}

qint64 RoundHalfEven(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // As a double this is exactly 2^63, so any value at or above it saturates; -2^63 is exact too.
    constexpr double kLimit = 9223372036854775807.0;
    if (value >= kLimit) {
        return std::numeric_limits<qint64>::max();
    }
    if (value <= -kLimit) {
        return std::numeric_limits<qint64>::min();
    }
    double whole = std::floor(value);
    const double fraction = value - whole;
    // 2.5: floor 2 is even and stays 2; 3.5: floor 3 is odd and becomes 4; -2.5: floor -3,
    // fraction 0.5, fmod gives -1, so the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return static_cast<qint64>(whole);
}

}  // namespace pelm
