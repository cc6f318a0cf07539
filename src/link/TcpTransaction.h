#pragma once

#include <cstdint>

namespace pelm {

// One Modbus request over the TCP link as a plain RTU frame (or, in AsciiMode,
// an ASCII text) on the stream, with no Modbus/TCP header: throws away whatever
// has arrived (when anything had, or the last request left a reply on its way, on
// a connection made anew and let fall quiet), sends the request and waits up to
// timeoutMs for the reply, which it leaves in RxBuf. Answers a result code
// (QueryResult.h); -1 unless connected.
[[nodiscard]] int16_t Modbus_TCP(uint8_t address, uint8_t function, int32_t reg,
                                 int32_t countOrValue, uint16_t timeoutMs);

// A look, without waiting, for bytes that came on the connection after the last answer: they
// are dropped, and prove that answer out of step (NoteBytesBeforeRequest).
void LookAfterTcpReply(uint16_t timeoutMs);

}  // namespace pelm
