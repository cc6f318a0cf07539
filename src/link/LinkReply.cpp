#include "link/LinkReply.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/EventPump.h"
#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "link/ModbusAscii.h"
#include "link/QueryResult.h"

namespace pelm {
namespace {

qsizetype replyLimit() {
    return AsciiMode ? kMaxAsciiReply : kMaxRtuReply;
}

bool isWhole(const QByteArray& received, const SentRequest& request) {
    if (AsciiMode) {
        return received.size() > 4 && received.endsWith("\r\n");
    }
    const qsizetype whole = WholeRtuReplyLength(received, request);
    return whole > 0 && received.size() >= whole;
}

int16_t checkAscii(qsizetype n, const SentRequest& request) {
    if (!CheckAsciiFrame(static_cast<int>(n))) {
        return QueryResult::BadLrc;
    }
    // ":", two digits per byte with the LRC, CR LF: the LRC stands where the RTU CRC would.
    const qsizetype frameLength = (n - 1) / 2;
    const int16_t verdict = JudgeReplyFrame(frameLength, true, request);
    return verdict != 0 ? verdict : static_cast<int16_t>(n);
}

}  // namespace

Gathered GatherReply(const std::function<std::optional<QByteArray>()>& read, SignalWait& wait,
                     const SentRequest& request, qint64 timeoutMs, QByteArray& received) {
    const qint64 start = clock().monotonicMs();
    const qsizetype limit = replyLimit();
    for (;;) {
        eventPump().processEvents();
        const std::optional<QByteArray> bytes = read();
        if (!bytes) {
            return Gathered::LinkDown;
        }
        // Never hold more than one byte beyond the longest reply: a peer that streams without
        // end is cut off here.
        received += bytes->left(limit + 1 - received.size());
        if (received.size() > limit) {
            return Gathered::TooLong;
        }
        const bool whole = isWhole(received, request);
        if (whole && AsciiMode) {
            eventPump().processEvents();
        }
        const qint64 elapsed = clock().monotonicMs() - start;
        if (elapsed > timeoutMs) {
            return Gathered::TimedOut;
        }
        if (whole) {
            return Gathered::Complete;
        }
        wait.sleep(timeoutMs - elapsed + 1);
    }
}

int16_t CheckRtuReplyInRxBuf(qsizetype n, const SentRequest& request) {
    if (n > kMaxRtuReply) {
        return QueryResult::TooLong;
    }
    const bool crcOk = n >= 4 && CrcMatches(static_cast<int>(n), RxBuf.data());
    const int16_t verdict = JudgeReplyFrame(n, crcOk, request);
    return verdict != 0 ? verdict : static_cast<int16_t>(n);
}

int16_t CheckReply(const QByteArray& received, const SentRequest& request) {
    const qsizetype n = received.size();
    if (n > replyLimit()) {
        return QueryResult::TooLong;
    }
    std::copy(received.cbegin(), received.cend(), RxBuf.begin());
    return AsciiMode ? checkAscii(n, request) : CheckRtuReplyInRxBuf(n, request);
}

}  // namespace pelm
