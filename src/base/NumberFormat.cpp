// FormatNumber: the one writer of numbers with a display pattern.

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/NumberText.h"

namespace pelm {
namespace {

// One pattern character: a 0 or # placeholder, or literal text from an escape, a quoted run or any
// other character.
struct Token {
    enum Kind { Zero, Hash, Literal } kind;
    QString text;  // Literal only
};

bool isPlaceholder(const Token& t) {
    return t.kind != Token::Literal;
}

struct Pattern {
    std::vector<Token> integer;
    std::vector<Token> fraction;
    bool hasPoint = false;
    bool grouping = false;
};

Pattern parse(const QString& pattern) {
    Pattern p;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Tokens after the first point go to fraction; a second point, or a comma after the point,
        // becomes a literal.
        std::vector<Token>& out = p.hasPoint ? p.fraction : p.integer;
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            out.push_back({c == QLatin1Char('0') ? Token::Zero : Token::Hash, {}});
        } else if (c == QLatin1Char('.') && !p.hasPoint) {
            p.hasPoint = true;
        } else if (c == QLatin1Char(',') && !p.hasPoint) {
            p.grouping = true;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < pattern.size()) {
                out.push_back({Token::Literal, pattern.mid(++i, 1)});
            }
        } else if (c == QLatin1Char('"')) {
            // An unclosed quote takes the rest of the pattern as literal text; setting i to stop
            // lets the loop step past the closing quote.
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out.push_back({Token::Literal, pattern.mid(i + 1, stop - i - 1)});
            i = stop;
        } else {
            out.push_back({Token::Literal, QString(c)});
        }
    }
    return p;
}

// |value| rounded to `decimals` places, halves away from zero, as the digits
// before and after the point. The value is first taken to 15 significant
// digits so that 2.675 rounds as written, not as stored.
struct Digits {
    QString integer;   // without leading zeros; empty for 0
    QString fraction;  // exactly `decimals` digits
};

Digits roundedDigits(double magnitude, int decimals) {
    char buf[40];
    // For example, 2.675 prints as 2.67500000000000e+00, giving mantissa 267500000000000 and
    // exponent 0.
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);
    QString mantissa;
    const char* p = buf;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            mantissa.append(QLatin1Char(*p));
        }
    }
    const int exponent = std::atoi(p + 1);
    // mantissa = d0 d1 ... d14, value = d0.d1...d14 x 10^exponent
    int pointAt = exponent + 1;  // digits of mantissa before the point
    // keep is how many mantissa digits survive rounding; below zero the value rounds to zero, e.g.
    // 0.0004 to 2 places.
    const int keep = pointAt + decimals;
    if (keep < 0) {
        return {QString(), QString(decimals, QLatin1Char('0'))};
    }
    if (keep < mantissa.size()) {
        // Half away from zero, judged on the first dropped digit; a carry turns 9s to 0 and, past
        // the top, prepends 1: 9.996 to 2 places gives 1000 with the point after 2 digits, so
        // 10.00.
        const bool up = mantissa.at(keep) >= QLatin1Char('5');
        mantissa.truncate(keep);
        int i = keep - 1;
        for (; up && i >= 0; --i) {
            if (mantissa.at(i) != QLatin1Char('9')) {
                mantissa[i] = QChar(mantissa.at(i).unicode() + 1);
                break;
            }
            mantissa[i] = QLatin1Char('0');
        }
        // Also reached with keep 0: 0.006 to 2 places becomes mantissa 1 at pointAt -1, padded
        // below to 0.01.
        if (up && i < 0) {
            mantissa.prepend(QLatin1Char('1'));
            ++pointAt;
        }
    }
    // Pad so that the point and every decimal have a digit.
    if (pointAt < 0) {
        mantissa.prepend(QString(-pointAt, QLatin1Char('0')));
        pointAt = 0;
    }
    const int needed = pointAt + decimals;
    if (mantissa.size() < needed) {
        mantissa.append(QString(needed - mantissa.size(), QLatin1Char('0')));
    }
    Digits d{mantissa.left(pointAt), mantissa.mid(pointAt, decimals)};
    // Leading zeros from the padding are dropped, so an integer part of 0 is empty.
    while (d.integer.startsWith(QLatin1Char('0'))) {
        d.integer.remove(0, 1);
    }
    return d;
}

int countPlaceholders(const std::vector<Token>& tokens) {
    int n = 0;
    for (const Token& t : tokens) {
        n += isPlaceholder(t) ? 1 : 0;
    }
    return n;
}

// Digits always written before the point: from the first "0" on.
int minimumIntegerDigits(const std::vector<Token>& tokens) {
    // Counts the placeholders from the first 0 to the end: for #0# this gives 2, and for ## it
    // gives 0.
    int placeholders = countPlaceholders(tokens);
    for (const Token& t : tokens) {
        if (t.kind == Token::Zero) {
            return placeholders;
        }
        placeholders -= isPlaceholder(t) ? 1 : 0;
    }
    return 0;
}

QString groupThousands(const QString& digits) {
    // The separator comes from the default QLocale, placed every three digits counted from the
    // right: with a comma, 1234567 becomes 1,234,567.
    const QString separator = QLocale().groupSeparator();
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += separator;
        }
        out += digits.at(i);
    }
    return out;
}

// Literals before the first and after the last placeholder around the grouped digits.
QString writeGrouped(const std::vector<Token>& tokens, const QString& digits) {
    QString prefix;
    QString suffix;
    bool seenPlaceholder = false;
    for (const Token& t : tokens) {
        if (isPlaceholder(t)) {
            seenPlaceholder = true;
            // A literal between placeholders is dropped: only the text after the last placeholder
            // stays as the suffix.
            suffix.clear();
        } else {
            (seenPlaceholder ? suffix : prefix) += t.text;
        }
    }
    return prefix + groupThousands(digits) + suffix;
}

// Fills the placeholders from the right; digits beyond them go into the leftmost one.
QString writeInteger(const std::vector<Token>& tokens, const QString& digits) {
    // Example: tokens # - # # with digits 12345 take 5, then 4, from the right, and the leftmost
    // takes 123, giving 123-45. A placeholder with no digit left writes nothing.
    int remaining = static_cast<int>(digits.size());
    int placeholdersLeft = countPlaceholders(tokens);
    if (placeholdersLeft == 0) {
        QString out;
        for (const Token& t : tokens) {
            out += t.text;
        }
        return out + digits;
    }
    QString out;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        if (!isPlaceholder(*it)) {
            out.prepend(it->text);
            continue;
        }
        --placeholdersLeft;
        const int take = placeholdersLeft == 0 ? remaining : std::min(remaining, 1);
        out.prepend(digits.mid(remaining - take, take));
        remaining -= take;
    }
    return out;
}

QString writeFraction(const std::vector<Token>& tokens, const QString& digits) {
    // Digits written: up to the last "0" placeholder and to the last significant digit.
    int written = 0;
    int index = 0;
    // Example: pattern 0.0## writes 5 for fraction digits 500, 52 for 520 and 0 for 000.
    for (const Token& t : tokens) {
        if (!isPlaceholder(t)) {
            continue;
        }
        ++index;
        if (t.kind == Token::Zero || digits.at(index - 1) != QLatin1Char('0')) {
            written = std::max(written, index);
        }
    }
    QString out;
    index = 0;
    for (const Token& t : tokens) {
        if (!isPlaceholder(t)) {
            out += t.text;
        } else if (index++ < written) {
            out += digits.at(index - 1);
        }
    }
    // The decimal point comes from the default QLocale and is left out when no fraction digit is
    // written; fraction literals still appear.
    return written > 0 ? QLocale().decimalPoint() + out : out;
}

// True when rounding left only zeros, so -0.001 with pattern 0.00 prints 0.00, not -0.00.
bool allZero(const Digits& d) {
    return d.integer.isEmpty() && std::all_of(d.fraction.begin(), d.fraction.end(),
                                              [](QChar c) { return c == QLatin1Char('0'); });
}

}  // namespace

QString FormatNumber(double value, const QString& pattern) {
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    if (pattern.isEmpty()) {
        // With no pattern, zero of either sign prints 0, and other values get up to 15 significant
        // digits.
        return value == 0 ? QStringLiteral("0") : QString::number(value, 'g', 15);
    }
    const Pattern p = parse(pattern);
    // Rounds to as many decimals as the fraction has placeholders, # included; writeFraction later
    // drops the trailing zeros of # places.
    const Digits d = roundedDigits(std::abs(value), countPlaceholders(p.fraction));
    QString integer = d.integer;
    const int minimum = minimumIntegerDigits(p.integer);
    // Pads with zeros up to the pattern's minimum: 0.5 with 00.0 gives 00.5.
    if (integer.size() < minimum) {
        integer.prepend(QString(minimum - integer.size(), QLatin1Char('0')));
    }
    // With grouping, the placeholders only mark where the digits go; the digits are written whole
    // between the outer literals.
    QString out = p.grouping ? writeGrouped(p.integer, integer) : writeInteger(p.integer, integer);
    out += writeFraction(p.fraction, d.fraction);
    const bool negative = value < 0 && !allZero(d);
    return negative ? QLatin1Char('-') + out : out;
}

QString TwoDigits(int n) {
    // 7 gives 07, and 123 stays 123.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace pelm
