#include "link/LinkBuffers.h"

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

}  // namespace pelm
