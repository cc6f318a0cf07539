#include "link/Crc16.h"

#include <array>

namespace pelm {
namespace {

// The bitwise algorithm run once for every byte value.
constexpr std::array<quint16, 256> makeTable() {
    std::array<quint16, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned crc = v;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) != 0 ? (crc >> 1) ^ 0xA001U : crc >> 1;
        }
        table[v] = static_cast<quint16>(crc);
    }
    return table;
}

constexpr std::array<quint16, 256> kTable = makeTable();

}  // namespace

quint16 CRC16(int n, const quint8* bytes) {
    unsigned crc = 0xFFFF;
    for (int i = 0; i < n; ++i) {
        crc = (crc >> 8) ^ kTable[(crc ^ bytes[i]) & 0xFFU];
    }
    return static_cast<quint16>(crc);
}

quint16 CRC16(const QByteArray& bytes) {
    return CRC16(static_cast<int>(bytes.size()),
                 reinterpret_cast<const quint8*>(bytes.constData()));
}

}  // namespace pelm
