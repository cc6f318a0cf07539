#include "link/UsbTransaction.h"

#include <algorithm>
#include <span>

#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "link/ModbusFrame.h"
#include "link/QueryResult.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"

namespace pelm {
namespace {

constexpr int kExceptionLength = 5;

}  // namespace

int16_t Modbus_USB(uint8_t address, uint8_t function, int32_t reg, int32_t countOrValue,
                   int16_t /*timeoutMs*/) {
    // Without an adapter nothing can answer: fail now rather than wait 5 s.
    if (!UsbAdapterOpen()) {
        return QueryResult::NotOpen;
    }
    // The options window's status request may be waiting for the adapter.
    if (UsbExchangeWaiting()) {
        return QueryResult::Busy;
    }
    RxBuf.fill(0xFF);
    // The adapter passes RTU frames; modem and server framing belong to other links.
    AsciiMode = false;
    const qint16 length = Costruisci_Frame(address, function, reg, countOrValue);
    if (length <= 0) {
        return QueryResult::AdapterNotBuilt;
    }
    Send_USB(length, std::span<const uint8_t>(TxBuf).first(static_cast<std::size_t>(length)));
    const int n = Read_USB();
    if (n > kFrameBufferSize) {
        return QueryResult::TooLong;
    }
    std::copy_n(UsbReplyBuf.begin(), n, RxBuf.begin());
    if (n == kExceptionLength && (RxBuf[1] & 0x80) != 0) {
        return QueryResult::Exception(RxBuf[2]);
    }
    if (n < ExpectedLength || n < 4) {
        return QueryResult::ShortReply;
    }
    if (!CrcMatches(n, RxBuf.data())) {
        return QueryResult::BadCrc;
    }
    return static_cast<int16_t>(n);
}

}  // namespace pelm
