#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace pelm {

// CRC-16/MODBUS (initial 0xFFFF, reflected polynomial 0xA001, no final
// inversion) of the first n bytes. On the wire the low byte goes first.
[[nodiscard]] quint16 CRC16(int n, const quint8* bytes);
[[nodiscard]] quint16 CRC16(const QByteArray& bytes);

// The last two bytes of the n-byte frame are the CRC of the bytes before them,
// low byte first. False for a frame shorter than its CRC.
[[nodiscard]] bool CrcMatches(int n, const quint8* frame);

// The high and the low byte of the low 16 bits of x (two's complement):
// -1 gives 0xFF and 0xFF, 0x12345 gives 0x23 and 0x45.
[[nodiscard]] constexpr quint8 Byte_Alto(qint32 x) {
    return static_cast<quint8>((static_cast<quint32>(x) >> 8) & 0xFFU);
}
[[nodiscard]] constexpr quint8 Byte_Basso(qint32 x) {
    return static_cast<quint8>(static_cast<quint32>(x) & 0xFFU);
}

}  // namespace pelm
