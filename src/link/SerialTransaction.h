#pragma once

#include <QtGlobal>

#include <cstdint>

namespace pelm {

// The pause before each serial request, which lets a slave that just answered turn its line
// round.
inline constexpr qint64 kSerialRequestPauseMs = 15;

// One Modbus request over the serial port, RTU or (AsciiMode) ASCII framing:
// pauses 15 ms (plus the "/DT" pause), throws away whatever waits on the port
// (when anything did, or the last request left a reply on its way, after a quiet
// gap), sends the request and waits up to timeoutMs (6000 ms in ASCII framing) for the
// reply, which it leaves in RxBuf. Answers a result code (QueryResult.h).
[[nodiscard]] int16_t Modbus_Seriale(uint8_t address, uint8_t function, int32_t reg,
                                     int32_t countOrValue, uint16_t timeoutMs);

// A look, without waiting, for bytes that came on the open port after the last answer: they are
// dropped, and prove that answer out of step (NoteBytesBeforeRequest).
void LookAfterSerialReply(uint16_t timeoutMs);

}  // namespace pelm
