#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

namespace pelm {

// The messages of the controllers' bootloader, as they go through the VU41 adapter.

constexpr int kNameMessageSize = 134;
constexpr int kPageMessageSize = 1029;
constexpr int kPageSize = 1024;
constexpr uint8_t kAck = 0x06;

// The Modbus write that makes a running controller start its bootloader: register and key
// must match the controllers' firmware.
struct BootloaderEntrySettings {
    uint16_t Register = 0x2FFE;
    uint16_t Key = 0xB007;
};
inline BootloaderEntrySettings BootloaderEntry;

// The 8-byte request to slave 1, function 6, with its CRC.
[[nodiscard]] QByteArray BootloaderEntryRequest(const BootloaderEntrySettings& entry);

// The sum of the first n bytes, modulo 256.
[[nodiscard]] uint8_t CALC_CKS(std::span<const uint8_t> buffer, int n);

// The name message: 0x01, the block number and its complement, the image name, a NUL, the length
// text, zeros, the checksum of bytes 0 to 131 in byte 132 and a 0 in byte 133. It uses the
// counter and advances it. The name and the length text must fit (NameMessageFits).
[[nodiscard]] QByteArray Make_str(const QString& name, const QString& lengthText,
                                  uint8_t& blockCounter);

// A page message: 0x02, the block number and its complement, 1024 data bytes, their checksum
// in byte 1027 and a 0 in byte 1028. Uses the counter and advances it.
[[nodiscard]] QByteArray Make_1024_send(std::span<const uint8_t, kPageSize> data,
                                        uint8_t& blockCounter);

// Pages sent for an image of length bytes: length / 1024 rounded halves to even, plus one.
[[nodiscard]] int PageCount(int32_t length);

// The download bar after page p was acknowledged: p * 100 / (length / 1024), rounded, at most
// 100.
[[nodiscard]] int PagePercent(int page, int32_t length);

// A reply is an acknowledgement: exactly one byte, 0x06.
[[nodiscard]] bool IsAck(int length, std::span<const uint8_t> reply);

}  // namespace pelm
