#pragma once

#include <QString>
#include <QtGlobal>

namespace pelm {

// Values taken out of RxBuf right after a successful request. Multi-byte values
// are big-endian; the data of a read reply start at index 3. "kind" is 0 for
// one byte (RxValore only), 1 for a 16-bit value, 2 for a 32-bit value. A value
// whose bytes do not all lie inside RxBuf decodes as 0.

// Unsigned: kind 0 one byte, 1 16 bits, 2 32 bits; any other kind 0.
[[nodiscard]] double RxValore(int index, int kind);

// 16 or 32 bits in the number format of the current instrument's family:
// sign and magnitude for families 1 and 2, two's complement for 3 and 4, 0 for
// any other family. Sets RxFlagBits to the first byte without bit 7.
[[nodiscard]] double RxValoreFormato(int index, int kind);

// The same for a reply from a slot of the given family (not the current one).
[[nodiscard]] double RxValoreFormato(int index, int kind, int family);

// Sign-and-flags byte followed by an 8-bit (kind 1) or 24-bit (kind 2)
// magnitude, negative when bit 7 of the first byte is set. Sets RxFlagBits.
[[nodiscard]] double RxValoreSegnato(int index, int kind);

// As RxValoreSegnato without the sign.
[[nodiscard]] double RxValoreModulo(int index, int kind);

// Two's complement of two bytes.
[[nodiscard]] qint16 RxInt16(int index);

// Two bytes, 0 to 65535.
[[nodiscard]] qint32 RxWord(int index);

// The bytes from start to start + extra inclusive as Windows-1252 text; with
// trim, leading and trailing blanks removed. Positions outside RxBuf are skipped.
[[nodiscard]] QString RxStringa(int start, int extra, bool trim);

// WordHigh and WordLow := the high and low byte of the value's low 16 bits.
void DividiWord(qint32 value);

}  // namespace pelm
