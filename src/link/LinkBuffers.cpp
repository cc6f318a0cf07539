#include "link/LinkBuffers.h"

#include <algorithm>

#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"

namespace pelm {

FrameBuffer TxBuf{};
FrameBuffer RxBuf{};
std::vector<quint8> WriteBuf;
qint16 ExpectedLength = 0;
qint16 RequestLength = 0;
QString AsciiRequest;
QByteArray LinkSent;
QByteArray LinkReceived;
bool AsciiMode = false;
quint8 RxFlagBits = 0;
quint8 WordHigh = 0;
quint8 WordLow = 0;

void WipeLinkBuffers() {
    TxBuf.fill(0);
    RxBuf.fill(0);
    std::fill(WriteBuf.begin(), WriteBuf.end(), quint8{0});
    WriteBuf.clear();
    AsciiRequest.fill(QChar(0));
    AsciiRequest.clear();
    WipeBytes(LinkSent);
    WipeBytes(LinkReceived);
    UsbOutReport.fill(0);
    UsbReadReport.fill(0);
    UsbInReport.fill(0);
    // Every reply over the adapter is put together here before it is copied into RxBuf.
    UsbReplyBuf.fill(0);
    RxFlagBits = 0;
    WordHigh = 0;
    WordLow = 0;
}

void WipeBytes(QByteArray& bytes) {
    // Only an array no other one shares is overwritten where it lies; a shared one would be
    // copied first and the copy wiped.
    if (!bytes.isDetached()) {
        bytes.clear();
        return;
    }
    std::fill(bytes.data(), bytes.data() + bytes.size(), '\0');
    bytes.clear();
}

}  // namespace pelm
