#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace pelm {

// Scrambled entries of the customisation file. The scrambling only keeps the
// expert password and the edition codes from being read or edited at a glance;
// it is not encryption.
//
// "[EXP_CRYP]", the expert password: from column 14 on, two decimal digits per
// character. The character at position p (from 1) with code c (a printable
// ASCII character, 32 to 126) is written as the two digits of
//     n = (c - 32 + k(p)) mod 95,   k(p) = (29 p + 17) mod 95,
// so n runs from 00 to 94. Trailing blanks after the last group are ignored. A
// group that is not two digits, a value above 94, or no group at all makes the
// entry invalid.
//
// "[CUST_PAR]" and "[CUST_COD]", numbers 0 to 65535: the value v is stored as
//     S = 1000 + 131 x + (x mod 127),   x = v XOR 0x2B5E.
// A stored number is accepted when S >= 1000 and, with s = S - 1000,
// s mod 131 = (s div 131) mod 127 and s div 131 <= 65535; it then gives
// v = (s div 131) XOR 0x2B5E. Any other number, the absent entry's 0 among
// them, gives 0.

// The two-digit groups of a password; nullopt when it is empty or holds a
// character outside printable ASCII.
[[nodiscard]] std::optional<QString> ScrambleExpertPassword(const QString& password);

// The password of the groups; nullopt when they are invalid.
[[nodiscard]] std::optional<QString> UnscrambleExpertPassword(const QString& groups);

// The stored form of a value 0 to 65535; nullopt for other values.
[[nodiscard]] std::optional<int32_t> ScrambleCustomNumber(int32_t value);

// The value of a stored number; 0 when the number is not accepted.
[[nodiscard]] int32_t UnscrambleCustomNumber(int32_t stored);

}  // namespace pelm
