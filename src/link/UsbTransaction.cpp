#include "link/UsbTransaction.h"

#include <algorithm>
#include <span>

#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "link/ModbusFrame.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"

namespace pelm {
namespace {

constexpr int16_t kNotOpen = -1;
constexpr int16_t kCrcError = -3;
constexpr int16_t kShortReply = -4;
constexpr int16_t kTooLong = -5;
constexpr int16_t kNotBuilt = -6;
constexpr int kExceptionLength = 5;

}  // namespace

int16_t Modbus_USB(uint8_t address, uint8_t function, int32_t reg, int32_t countOrValue,
                   int16_t /*timeoutMs*/) {
    // Without an adapter nothing can answer: fail now rather than wait 5 s.
    if (!UsbAdapterOpen() || UsbExchangeWaiting()) {
        return kNotOpen;
    }
    RxBuf.fill(0xFF);
    // The adapter passes RTU frames; modem and server framing belong to other links.
    AsciiMode = false;
    const qint16 length = Costruisci_Frame(address, function, reg, countOrValue);
    if (length <= 0) {
        return kNotBuilt;
    }
    Send_USB(length, std::span<const uint8_t>(TxBuf).first(static_cast<std::size_t>(length)));
    const int n = Read_USB();
    if (n > kFrameBufferSize) {
        return kTooLong;
    }
    std::copy_n(UsbReplyBuf.begin(), n, RxBuf.begin());
    if (n == kExceptionLength && (RxBuf[1] & 0x80) != 0) {
        return static_cast<int16_t>(-(80 + RxBuf[2]));
    }
    if (n < ExpectedLength || n < 4) {
        return kShortReply;
    }
    const quint16 crc = CRC16(n - 2, RxBuf.data());
    if (Byte_Basso(crc) != RxBuf[n - 2] || Byte_Alto(crc) != RxBuf[n - 1]) {
        return kCrcError;
    }
    return static_cast<int16_t>(n);
}

}  // namespace pelm
