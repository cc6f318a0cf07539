#pragma once

#include <cstdint>

namespace pelm {

// The Modbus transaction through the VU41 adapter: the request frame goes out
// as one block, the adapter's reply is copied into RxBuf and checked. Answers
// the link result code: the reply length, -1 adapter not open, -3 CRC error,
// -4 reply short or missing, -5 reply longer than RxBuf, -6 request not built,
// -(80 + n) Modbus exception n. The adapter link always frames Modbus RTU; the
// wait is the adapter protocol's own, so timeoutMs is not used.
[[nodiscard]] int16_t Modbus_USB(uint8_t address, uint8_t function, int32_t reg,
                                 int32_t countOrValue, int16_t timeoutMs);

}  // namespace pelm
