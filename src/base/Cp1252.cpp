/*
 * Converts between Windows-1252 bytes and Qt text, one byte per UTF-16 unit. Bytes 0x80..0x9F are
 * looked up in a 32-entry table; every other byte maps to the code point of the same value.
 */
#include "base/Cp1252.h"

#include <array>

namespace pelm {
namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

}  // namespace

QString fromCp1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // For example, byte 0x85 reads kHighControls[5], while byte 0xE9 becomes code point 0xE9
        // unchanged.
        text[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

char toCp1252(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        return static_cast<char>(u);
    }
    // This is a linear reverse lookup: a code point found at index i becomes byte 0x80 + i, so the
    // C1 controls kept in the table map back to their own byte.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

QString toUpperCp1252(const QString& text) {
    QString upper = text;
    for (QChar& c : upper) {
        const QChar u = c.toUpper();
        // Checking c as well leaves a character that has no byte untouched, even when its
        // upper-case form has one.
        if (u != c && toCp1252(c) != '?' && toCp1252(u) != '?') {
            c = u;
        }
    }
    return upper;
}

QByteArray toCp1252(const QString& text) {
    // Each UTF-16 unit yields one byte, so a surrogate pair becomes two '?' bytes.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        bytes[i] = toCp1252(text[i]);
    }
    return bytes;
}

}  // namespace pelm
