#include "link/Crc16.h"

#include <array>

namespace pelm {
namespace {

using Table = std::array<quint16, 256>;

// Table k gives the effect of a byte followed by k zero bytes, so that four
// bytes are folded in at once (slicing by four); table 0 is the classic
// byte-at-a-time table of the bitwise algorithm.
constexpr std::array<Table, 4> makeTables() {
    std::array<Table, 4> t{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned crc = v;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) != 0 ? (crc >> 1) ^ 0xA001U : crc >> 1;
        }
        t[0][v] = static_cast<quint16>(crc);
    }
    for (std::size_t k = 1; k < 4; ++k) {
        for (unsigned v = 0; v < 256; ++v) {
            t[k][v] = static_cast<quint16>((t[k - 1][v] >> 8) ^ t[0][t[k - 1][v] & 0xFFU]);
        }
    }
    return t;
}

constexpr std::array<Table, 4> kTables = makeTables();

}  // namespace

quint16 CRC16(int n, const quint8* bytes) {
    unsigned crc = 0xFFFF;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const unsigned x = crc ^ (bytes[i] | static_cast<unsigned>(bytes[i + 1]) << 8);
        crc = kTables[3][x & 0xFFU] ^ kTables[2][x >> 8] ^ kTables[1][bytes[i + 2]] ^
              kTables[0][bytes[i + 3]];
    }
    for (; i < n; ++i) {
        crc = (crc >> 8) ^ kTables[0][(crc ^ bytes[i]) & 0xFFU];
    }
    return static_cast<quint16>(crc);
}

quint16 CRC16(const QByteArray& bytes) {
    return CRC16(static_cast<int>(bytes.size()),
                 reinterpret_cast<const quint8*>(bytes.constData()));
}

bool CrcMatches(int n, const quint8* frame) {
    if (n < 2) {
        return false;
    }
    const quint16 crc = CRC16(n - 2, frame);
    return frame[n - 2] == Byte_Basso(crc) && frame[n - 1] == Byte_Alto(crc);
}

}  // namespace pelm
