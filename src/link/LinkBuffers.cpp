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
    UsbInReport.fill(0);
    // Every reply over the adapter is put together here before it is copied into RxBuf.
    UsbReplyBuf.fill(0);
    RxFlagBits = 0;
    WordHigh = 0;
    WordLow = 0;
}

}  // namespace pelm
