#include "link/ReplyCheck.h"

#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "link/QueryResult.h"

namespace pelm {
namespace {

constexpr qsizetype kExceptionLength = 5;
constexpr qsizetype kFixedReplyLength = 8;  // echo of a write, the 8-byte identification

uint8_t functionSent(const SentRequest& request) {
    return request.function == 18 ? 17 : request.function;
}

uint8_t byteAt(const QByteArray& bytes, qsizetype i) {
    return static_cast<uint8_t>(bytes[i]);
}

// The Pelm's identification code: the family variant (8 or 12) in the high nibble, the step
// count (8 or 12) in the low one.
bool isPelmIdCode(uint8_t code) {
    const int variant = code >> 4;
    const int steps = code & 0x0F;
    return (variant == 8 || variant == 12) && (steps == 8 || steps == 12);
}

qsizetype readReplyLength(const SentRequest& request) {
    return 2 * static_cast<qsizetype>(request.count) + 5;
}

// The most data bytes that the byte count of a normal reply to the request may announce; -1
// for a function whose replies carry no byte count.
qsizetype byteCountLimit(const SentRequest& request) {
    switch (request.function) {
        case 3:
        case 4:
            return 2 * static_cast<qsizetype>(request.count);
        case 17:
            return kMaxRtuReply - 5;
        default:
            return -1;
    }
}

// The length of a sound normal reply to the request whose first bytes stand in RxBuf, or 0
// when the length is none the request allows.
qsizetype allowedLength(const SentRequest& request, qsizetype frameLength) {
    switch (request.function) {
        case 3:
        case 4:
            return RxBuf[2] == 2 * request.count ? readReplyLength(request) : 0;
        case 7:
            return kExceptionLength;
        case 17:
            return frameLength >= 3 ? RxBuf[2] + 5 : 0;
        default:
            return kFixedReplyLength;
    }
}

// Whether the echo of a write in RxBuf repeats what the request sent: its register, and the
// value written (6) or the count of registers written (16). A reply of the right slave,
// function and length that names another register is no answer to this request.
bool echoMatches(const SentRequest& request) {
    if (request.function != 6 && request.function != 16) {
        return true;
    }
    const auto word = [](int at) {
        return static_cast<uint16_t>((RxBuf[at] << 8) | RxBuf[at + 1]);
    };
    return word(2) == static_cast<uint16_t>(request.reg - 1) &&
           word(4) == static_cast<uint16_t>(request.count);
}

}  // namespace

qsizetype WholeRtuReplyLength(const QByteArray& received, const SentRequest& request) {
    const qsizetype n = received.size();
    if (n < 2) {
        return 0;
    }
    if ((byteAt(received, 1) & 0x80) != 0) {
        return kExceptionLength;
    }
    switch (request.function) {
        case 3:
        case 4:
            if (byteAt(received, 1) != request.function) {
                return readReplyLength(request);
            }
            return n < 3 ? 0 : byteAt(received, 2) + 5;
        case 7:
            return kExceptionLength;
        case 17:
            if (n < 3) {
                return 0;
            }
            if (isPelmIdCode(byteAt(received, 2)) && n >= kFixedReplyLength &&
                CrcMatches(kFixedReplyLength, reinterpret_cast<const uint8_t*>(received.data()))) {
                return kFixedReplyLength;
            }
            return byteAt(received, 2) + 5;
        default:
            return kFixedReplyLength;
    }
}

bool ByteCountTooLarge(std::span<const uint8_t> head, const SentRequest& request) {
    const qsizetype limit = byteCountLimit(request);
    return limit >= 0 && head.size() >= 3 && head[1] == request.function && head[2] > limit;
}

bool IsPelmAnswerTo17(const SentRequest& request) {
    return request.function == 17 && RxBuf[0] == request.address && RxBuf[1] == 17 &&
           isPelmIdCode(RxBuf[2]);
}

int16_t JudgeReplyFrame(qsizetype frameLength, bool checksumOk, const SentRequest& request) {
    const uint8_t function = functionSent(request);
    if (frameLength >= 3 && ByteCountTooLarge(std::span<const uint8_t>(RxBuf).first(3), request)) {
        return QueryResult::TooLong;
    }
    if (frameLength < 4) {
        return QueryResult::WrongLength;
    }
    if (!checksumOk) {
        return QueryResult::BadCrc;
    }
    if (RxBuf[0] != request.address) {
        return QueryResult::WrongReply;
    }
    if (RxBuf[1] == (function | 0x80)) {
        return frameLength == kExceptionLength ? QueryResult::Exception(RxBuf[2])
                                               : QueryResult::WrongLength;
    }
    if (RxBuf[1] != function) {
        return QueryResult::WrongReply;
    }
    if (frameLength != allowedLength(request, frameLength)) {
        return QueryResult::WrongLength;
    }
    if (!echoMatches(request)) {
        return QueryResult::WrongReply;
    }
    return 0;
}

}  // namespace pelm
