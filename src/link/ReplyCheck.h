#pragma once

#include <QByteArray>

#include <cstdint>
#include <span>

namespace pelm {

// What a reply is checked against: the request as the caller gave it.
struct SentRequest {
    uint8_t address = 0;
    uint8_t function = 0;  // 18 goes out as 17
    int32_t count = 0;     // register count of a read, value of a single write, count of a write
    int32_t reg = 0;       // register as the caller numbers it (sent as reg - 1)
};

// The longest reply the reply buffer takes: RTU bytes, ASCII characters.
inline constexpr qsizetype kMaxRtuReply = 257;
inline constexpr qsizetype kMaxAsciiReply = 255;

// The length at which the RTU bytes received so far form a whole reply of a form the function
// allows: its normal reply, an exception reply, and for an identification (function 17) the
// byte-counted form or the Pelm's 8-byte form (told by its identification code and a valid
// CRC, so a longer reply whose first bytes happen to carry a valid CRC is not cut short).
// A normal reply to a read ends where its byte count says, so one that counts too few bytes
// is judged on its own last byte. 0 while too few bytes are in to tell.
[[nodiscard]] qsizetype WholeRtuReplyLength(const QByteArray& received, const SentRequest& request);

// Whether RxBuf holds a Pelm's 8-byte identification as the answer to function 17 (a Pelm
// knows only the form of function 18): the controller's own answer to this very request, judged
// of the wrong length all the same.
[[nodiscard]] bool IsPelmAnswerTo17(const SentRequest& request);

// True when the first bytes of a reply (three are enough) head a normal reply to the request
// whose byte count asks for more than the request allows: more than the registers of a read,
// more than the reply buffer takes for an identification. Such a reply is wrong whatever
// follows, so it is failed as too long on its third byte.
[[nodiscard]] bool ByteCountTooLarge(std::span<const uint8_t> head, const SentRequest& request);

// The one check of every link, on a frame standing in RxBuf from index 0 with its checksum
// last: frameLength is its length as an RTU frame (an ASCII reply's decoded bytes with the
// LRC count as address to CRC). It checks, in this order, a byte count larger than the request
// allows (as the links do on the third byte), the checksum (checksumOk for an already-checked
// LRC), the addressed slave, the exception form and the function sent, the byte count and the
// length that the request allows, and that the echo of a write repeats the register and the
// value (function 6) or the register count (function 16) sent. Answers 0 for a sound reply, else
// the result code: TooLong, BadCrc, WrongReply, WrongLength or Exception(n).
[[nodiscard]] int16_t JudgeReplyFrame(qsizetype frameLength, bool checksumOk,
                                      const SentRequest& request);

}  // namespace pelm
