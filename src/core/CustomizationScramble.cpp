/*
 * Turns the expert password into two-digit groups, and custom numbers into stored integers, and
 * back again. Each password character is shifted, modulo the 95 printable ASCII codes, by a key
 * that depends on its position. A number is XORed with a mask and stored with a check term that
 * unscrambling tests.
 */
#include "core/CustomizationScramble.h"

namespace pelm {
namespace {

constexpr int kFirstPrintable = 32;
constexpr int kPrintables = 95;
constexpr int32_t kNumberOffset = 1000;
constexpr int32_t kNumberFactor = 131;
constexpr int32_t kNumberCheck = 127;
constexpr int32_t kNumberMask = 0x2B5E;
constexpr int32_t kNumberMax = 0xFFFF;

int keyAt(int position) {
    // Positions count from 1, so keyAt(1) = (29 + 17) % 95 = 46.
    return (29 * position + 17) % kPrintables;
}

}  // namespace

std::optional<QString> ScrambleExpertPassword(const QString& password) {
    if (password.isEmpty()) {
        return std::nullopt;
    }
    QString groups;
    for (qsizetype i = 0; i < password.size(); ++i) {
        const int code = password[i].unicode() - kFirstPrintable;
        if (code < 0 || code >= kPrintables) {
            return std::nullopt;
        }
        // For 'A' at position 1: code 65 - 32 = 33, and n = (33 + 46) % 95 = 79, written as "79".
        const int n = (code + keyAt(static_cast<int>(i) + 1)) % kPrintables;
        // Width 2 with a '0' fill writes 7 as "07", so each character takes exactly two digits.
        groups += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    return groups;
}

std::optional<QString> UnscrambleExpertPassword(const QString& groups) {
    QString text = groups;
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    if (text.isEmpty() || text.size() % 2 != 0) {
        return std::nullopt;
    }
    QString password;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const QChar high = text[i];
        const QChar low = text[i + 1];
        if (high < QLatin1Char('0') || high > QLatin1Char('9') || low < QLatin1Char('0') ||
            low > QLatin1Char('9')) {
            return std::nullopt;
        }
        const int n = (high.unicode() - '0') * 10 + (low.unicode() - '0');
        if (n >= kPrintables) {
            return std::nullopt;
        }
        const int position = static_cast<int>(i / 2) + 1;
        // Adding 95 keeps the left operand non-negative, since n minus a key can be as low as -94.
        // For example, "79" at position 1 gives (79 - 46 + 95) % 95 = 33, which is 'A'.
        const int code = (n - keyAt(position) + kPrintables) % kPrintables;
        password += QChar(kFirstPrintable + code);
    }
    return password;
}

std::optional<int32_t> ScrambleCustomNumber(int32_t value) {
    if (value < 0 || value > kNumberMax) {
        return std::nullopt;
    }
    const int32_t x = value ^ kNumberMask;
    // For value 0: x = 11102, so the stored number is 1000 + 1454362 + 53 = 1455415.
    return kNumberOffset + kNumberFactor * x + x % kNumberCheck;
}

int32_t UnscrambleCustomNumber(int32_t stored) {
    if (stored < kNumberOffset) {
        return 0;
    }
    const int32_t s = stored - kNumberOffset;
    const int32_t x = s / kNumberFactor;
    // For a number made by ScrambleCustomNumber, the remainder is x % 127, which is at most 126
    // and so below 131; any other number fails this test and reads as 0.
    if (x > kNumberMax || s % kNumberFactor != x % kNumberCheck) {
        return 0;
    }
    return x ^ kNumberMask;
}

}  // namespace pelm
