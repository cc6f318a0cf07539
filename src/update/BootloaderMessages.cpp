/*
 * Builds the frames the bootloader download sends: the Modbus write that moves a running
 * controller into its bootloader, and the name and page messages, which share the caller's block
 * counter and an additive checksum. It also derives the page count and bar percentage from an
 * image length.
 */
#include "update/BootloaderMessages.h"

#include <algorithm>

#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "link/Crc16.h"

namespace pelm {

// Six bytes of a Modbus RTU write-single-register frame, with register and key high byte first,
// followed by the CRC of those six, low byte first.
QByteArray BootloaderEntryRequest(const BootloaderEntrySettings& entry) {
    QByteArray frame;
    frame.append(char{0x01});
    frame.append(char{0x06});
    frame.append(static_cast<char>(Byte_Alto(entry.Register)));
    frame.append(static_cast<char>(Byte_Basso(entry.Register)));
    frame.append(static_cast<char>(Byte_Alto(entry.Key)));
    frame.append(static_cast<char>(Byte_Basso(entry.Key)));
    const quint16 crc = CRC16(frame);
    frame.append(static_cast<char>(Byte_Basso(crc)));
    frame.append(static_cast<char>(Byte_Alto(crc)));
    return frame;
}

// n is clamped to 0..buffer size, so a negative n sums nothing and an n past the end sums the
// whole buffer.
uint8_t CALC_CKS(std::span<const uint8_t> buffer, int n) {
    uint8_t sum = 0;
    const auto count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), buffer.size());
    for (std::size_t i = 0; i < count; ++i) {
        sum = static_cast<uint8_t>(sum + buffer[i]);
    }
    return sum;
}

namespace {

std::span<const uint8_t> bytesOf(const QByteArray& a) {
    return {reinterpret_cast<const uint8_t*>(a.constData()), static_cast<std::size_t>(a.size())};
}

}  // namespace

// The name fills bytes from 3 and the length text starts one byte after it, so the zero between
// them is the NUL. The text is cut to 128 minus the name's bytes, so both end by byte 131: a
// 127-byte name leaves room for one digit, at byte 131. The block number and its complement are
// written before the counter advances, and the counter wraps from 255 to 0.
QByteArray Make_str(const QString& name, const QString& lengthText, uint8_t& blockCounter) {
    QByteArray message(kNameMessageSize, '\0');
    message[0] = 0x01;
    message[1] = static_cast<char>(blockCounter);
    message[2] = static_cast<char>(blockCounter ^ 0xFF);
    const QByteArray nameBytes = toCp1252(name).left(128);
    const QByteArray digits = lengthText.toLatin1().left(128 - nameBytes.size());
    std::copy(nameBytes.begin(), nameBytes.end(), message.begin() + 3);
    std::copy(digits.begin(), digits.end(), message.begin() + 4 + nameBytes.size());
    ++blockCounter;
    // The sum covers bytes 0 to 131, type and block bytes included. Byte 133 keeps the zero it was
    // built with.
    message[132] = static_cast<char>(CALC_CKS(bytesOf(message), 132));
    return message;
}

QByteArray Make_1024_send(std::span<const uint8_t, kPageSize> data, uint8_t& blockCounter) {
    QByteArray message(kPageMessageSize, '\0');
    message[0] = 0x02;
    message[1] = static_cast<char>(blockCounter);
    message[2] = static_cast<char>(blockCounter ^ 0xFF);
    std::copy(data.begin(), data.end(), message.begin() + 3);
    ++blockCounter;
    // The sum covers bytes 0 to 1026, so the type, block and complement bytes count along with the
    // data.
    message[1027] = static_cast<char>(CALC_CKS(bytesOf(message), 1027));
    return message;
}

int PageCount(int32_t length) {
    // For 2560 bytes, 2.5 rounds to 2 and three pages are sent. For 3000 bytes, 2.93 rounds to 3
    // and four are sent.
    return static_cast<int>(RoundHalfEven(static_cast<double>(length) / kPageSize)) + 1;
}

int PagePercent(int page, int32_t length) {
    const double pages = static_cast<double>(length) / kPageSize;
    if (pages <= 0) {
        // A zero or negative length leaves no pages to divide by, so the bar is full.
        return 100;
    }
    return static_cast<int>(std::min<qint64>(RoundHalfEven(page * 100.0 / pages), 100));
}

bool IsAck(int length, std::span<const uint8_t> reply) {
    return length == 1 && !reply.empty() && reply[0] == kAck;
}

}  // namespace pelm
