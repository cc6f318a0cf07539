#include "link/UsbTransaction.h"

#include <algorithm>
#include <span>

#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/ModbusFrame.h"
#include "link/QueryResult.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"

namespace pelm {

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
    // Reports of an earlier exchange would fail this one on their sequence number.
    DiscardInputReports();
    Send_USB(length, std::span<const uint8_t>(TxBuf).first(static_cast<std::size_t>(length)));
    const int n = Read_USB(kFrameBufferSize);
    if (n > kFrameBufferSize) {
        return QueryResult::TooLong;
    }
    if (n == 0) {
        return QueryResult::ShortReply;
    }
    std::copy_n(UsbReplyBuf.begin(), n, RxBuf.begin());
    const int16_t verdict = CheckRtuReplyInRxBuf(n, {address, function, countOrValue, reg});
    // A reply cut short keeps the adapter's own code.
    if (verdict == QueryResult::WrongLength && n < ExpectedLength) {
        return QueryResult::ShortReply;
    }
    return verdict;
}

}  // namespace pelm
