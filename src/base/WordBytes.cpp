/*
 * Splits a double into the bytes of an unsigned 32-bit number, joins four bytes back, and splits a
 * value into 65536-sized high and low words.
 */
#include "base/WordBytes.h"

#include <algorithm>
#include <cmath>

namespace pelm {

quint8 ByteOfLong(double v, int k) {
    if (k < 1 || k > 4 || std::isnan(v)) {
        return 0;
    }
    // Truncated before the clamp: 258.9 becomes 258, so k = 3 shifts by 8 and gives 1; -3.7 clamps
    // to 0.
    const auto whole = static_cast<quint32>(std::clamp(std::trunc(v), 0.0, 4294967295.0));
    return static_cast<quint8>(whole >> (8 * (4 - k)));
}

double LongFromBytes(quint8 b1, quint8 b2, quint8 b3, quint8 b4) {
    return b1 * 16777216.0 + b2 * 65536.0 + b3 * 256.0 + b4;
}

double HiWord(double x) {
    return std::floor(x / 65536.0);
}

double LoWord(double x) {
    // Floor keeps the rest in 0..65535 even below zero: for -1, HiWord is -1 and LoWord is 65535.
    return x - 65536.0 * HiWord(x);
}

}  // namespace pelm
