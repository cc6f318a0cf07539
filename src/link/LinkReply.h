#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

#include "base/SignalWait.h"

namespace pelm {

// What a reply is checked against: the request as the caller gave it.
struct SentRequest {
    uint8_t address = 0;
    uint8_t function = 0;  // 18 goes out as 17
    int32_t count = 0;     // register count of a read
};

enum class Gathered { Complete, TimedOut, LinkDown };

// Takes what read() gives, pass by pass, until ExpectedLength bytes (in ASCII
// framing, characters up to CR LF) are in, sleeping on wait between passes.
// With byteCountRule (a serial function-17 request in RTU framing) the reply's
// byte count sets the length once four bytes are in. TimedOut when the time-out
// passed first, even if the reply completed in that last pass; LinkDown when
// read() found the link gone.
[[nodiscard]] Gathered GatherReply(const std::function<std::optional<QByteArray>()>& read,
                                   SignalWait& wait, bool byteCountRule, qint64 timeoutMs,
                                   QByteArray& received);

// Puts the received reply into RxBuf and checks it: its length, its CRC (or LRC
// in ASCII framing), an exception reply, the slave and the function that
// answered, and in ASCII framing its length against the request. Answers the
// result code of the transaction.
[[nodiscard]] int16_t CheckReply(const QByteArray& received, const SentRequest& request);

}  // namespace pelm
