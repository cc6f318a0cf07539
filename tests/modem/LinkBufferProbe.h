#pragma once

#include <QByteArray>

#include <algorithm>

#include "link/LinkBuffers.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"

namespace pelm::test {

// Whether the link's buffers (request, reply, data of the next write, ASCII text, the bytes the
// serial or TCP link sent and received, the adapter's reports written and read, its last input
// report and the reply it put together) still hold a
// piece of a secret: any three characters of it in a row, as bytes, as register values (a zero
// high byte before each) or as the ASCII framing's hex text of either. Secrets of letters that
// are no hex digits never match the hex text of other frames by chance.
[[nodiscard]] inline bool LinkBuffersHold(const QByteArray& secret) {
    const auto bytes = [](const auto& buffer) {
        return QByteArray(reinterpret_cast<const char*>(buffer.data()),
                          static_cast<qsizetype>(buffer.size()));
    };
    const QByteArray held[] = {
        bytes(TxBuf),       bytes(RxBuf),      bytes(WriteBuf),     AsciiRequest.toLatin1(),
        LinkSent,           LinkReceived,      bytes(UsbOutReport), bytes(UsbReadReport),
        bytes(UsbInReport), bytes(UsbReplyBuf)};
    for (qsizetype i = 0; i + 3 <= secret.size(); ++i) {
        const QByteArray piece = secret.mid(i, 3);
        QByteArray registers;
        for (const char c : piece) {
            registers.append('\0').append(c);
        }
        const QByteArray forms[] = {piece, registers, piece.toHex().toUpper(),
                                    registers.toHex().toUpper()};
        for (const QByteArray& buffer : held) {
            if (std::any_of(std::begin(forms), std::end(forms),
                            [&buffer](const QByteArray& f) { return buffer.contains(f); })) {
                return true;
            }
        }
    }
    return false;
}

// Nothing of the last request is left in the link's buffers.
[[nodiscard]] inline bool LinkBuffersWiped() {
    const auto zero = [](quint8 b) { return b == 0; };
    return std::all_of(TxBuf.begin(), TxBuf.end(), zero) &&
           std::all_of(RxBuf.begin(), RxBuf.end(), zero) && WriteBuf.empty() &&
           AsciiRequest.isEmpty() && LinkSent.isEmpty() && LinkReceived.isEmpty() &&
           std::all_of(UsbOutReport.begin(), UsbOutReport.end(), zero) &&
           std::all_of(UsbReadReport.begin(), UsbReadReport.end(), zero) &&
           std::all_of(UsbInReport.begin(), UsbInReport.end(), zero) &&
           std::all_of(UsbReplyBuf.begin(), UsbReplyBuf.end(), zero);
}

}  // namespace pelm::test
