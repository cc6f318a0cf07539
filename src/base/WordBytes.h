#pragma once

#include <QtGlobal>

namespace pelm {

// Byte k of v as an unsigned 32-bit number: 1 the most significant, 4 the
// least; any other k gives 0. v is taken whole and held within 0..4294967295.
[[nodiscard]] quint8 ByteOfLong(double v, int k);

// b1 x 2^24 + b2 x 2^16 + b3 x 2^8 + b4.
[[nodiscard]] double LongFromBytes(quint8 b1, quint8 b2, quint8 b3, quint8 b4);

// The largest whole number not above x / 65536, and what is left below it.
[[nodiscard]] double HiWord(double x);
[[nodiscard]] double LoWord(double x);

}  // namespace pelm
