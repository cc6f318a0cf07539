#include "link/LinkReply.h"

#include <algorithm>
#include <limits>

#include "base/Clock.h"
#include "base/EventPump.h"
#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "link/ModbusAscii.h"
#include "link/QueryResult.h"

namespace pelm {
namespace {

constexpr qsizetype kMaxRtuReply = 257;
constexpr qsizetype kMaxAsciiReply = 255;

uint8_t functionSent(const SentRequest& request) {
    return request.function == 18 ? 17 : request.function;
}

bool answersRequest(const SentRequest& request, bool exception) {
    const uint8_t function = functionSent(request) | (exception ? 0x80 : 0x00);
    return RxBuf[0] == request.address && RxBuf[1] == function;
}

bool isException(qsizetype frameBytes) {
    return frameBytes == 5 && (RxBuf[1] & 0x80) != 0;
}

// The RTU length of a good reply to the request, RxBuf holding its first bytes.
qsizetype rtuReplyLength(const SentRequest& request) {
    switch (request.function) {
        case 3:
        case 4:
            return 2 * static_cast<qsizetype>(request.count) + 5;
        case 7:
            return 5;
        case 17:
            return RxBuf[2] + 5;
        default:
            return 8;
    }
}

int16_t checkAscii(qsizetype n, const SentRequest& request) {
    if (!CheckAsciiFrame(static_cast<int>(n))) {
        return QueryResult::BadLrc;
    }
    // The decoded bytes with the LRC stand for an RTU frame with its two CRC bytes.
    const qsizetype frameBytes = (n - 2) / 2 + 1;
    if (isException(frameBytes)) {
        return answersRequest(request, true) ? QueryResult::Exception(RxBuf[2])
                                             : QueryResult::WrongReply;
    }
    if (!answersRequest(request, false)) {
        return QueryResult::WrongReply;
    }
    if (frameBytes != rtuReplyLength(request)) {
        return QueryResult::WrongLength;
    }
    return static_cast<int16_t>(n);
}

int16_t checkRtu(qsizetype n, const SentRequest& request) {
    // An exception reply is taken without its CRC.
    if (isException(n)) {
        return answersRequest(request, true) ? QueryResult::Exception(RxBuf[2])
                                             : QueryResult::WrongReply;
    }
    if (!CrcMatches(static_cast<int>(n), RxBuf.data())) {
        return QueryResult::BadCrc;
    }
    if (!answersRequest(request, false)) {
        return QueryResult::WrongReply;
    }
    return static_cast<int16_t>(n);
}

}  // namespace

Gathered GatherReply(const std::function<std::optional<QByteArray>()>& read, SignalWait& wait,
                     bool byteCountRule, qint64 timeoutMs, QByteArray& received) {
    const qint64 start = clock().monotonicMs();
    for (;;) {
        eventPump().processEvents();
        const std::optional<QByteArray> bytes = read();
        if (!bytes) {
            return Gathered::LinkDown;
        }
        received += *bytes;
        const qsizetype n = received.size();
        if (byteCountRule && n > 3) {
            ExpectedLength = static_cast<int16_t>(static_cast<uint8_t>(received[2]) + 5);
        }
        if (AsciiMode && n > 4) {
            if (!received.endsWith("\r\n")) {
                ExpectedLength = static_cast<int16_t>(
                    std::min<qsizetype>(n + 1, std::numeric_limits<int16_t>::max()));
            } else {
                eventPump().processEvents();
            }
        }
        const qint64 elapsed = clock().monotonicMs() - start;
        if (elapsed > timeoutMs) {
            return Gathered::TimedOut;
        }
        if (n >= ExpectedLength) {
            return Gathered::Complete;
        }
        wait.sleep(timeoutMs - elapsed + 1);
    }
}

int16_t CheckReply(const QByteArray& received, const SentRequest& request) {
    const qsizetype n = received.size();
    if (n > (AsciiMode ? kMaxAsciiReply : kMaxRtuReply)) {
        return QueryResult::TooLong;
    }
    std::copy(received.cbegin(), received.cend(), RxBuf.begin());
    return AsciiMode ? checkAscii(n, request) : checkRtu(n, request);
}

}  // namespace pelm
