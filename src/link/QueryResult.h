#pragma once

#include <cstdint>

namespace pelm {

// Result codes of a link transaction. A positive result is the number of bytes
// received (in ASCII framing, of characters).
namespace QueryResult {
inline constexpr int16_t NotOpen = -1;   // serial port closed, TCP not connected
inline constexpr int16_t TimedOut = -2;  // the expected length did not arrive in time
inline constexpr int16_t BadCrc = -3;
inline constexpr int16_t NotBuilt = -4;         // serial and TCP: the request was not built
inline constexpr int16_t ShortReply = -4;       // adapter: the reply is short or missing
inline constexpr int16_t TooLong = -5;          // beyond the reply buffer or the byte count allowed
inline constexpr int16_t AdapterNotBuilt = -6;  // adapter: the request was not built
inline constexpr int16_t Busy = -7;             // another request is waiting for its reply
inline constexpr int16_t WrongReply = -8;       // from another slave, or for another function
inline constexpr int16_t TcpFailure = -9;
inline constexpr int16_t WrongLength = -10;  // ASCII reply whose length does not fit the request
inline constexpr int16_t BadLrc = -11;
// Not sent: the job it belongs to met the controller's silence (SilenceEndsRequests).
inline constexpr int16_t Silenced = -12;
// A reply taken, then proven another request's (bytes came while the link held it): void.
inline constexpr int16_t OutOfStep = -13;
// Not sent: a write whose link had just proven void an answer whose values were in use (it may
// carry one of them back to the controller).
inline constexpr int16_t EarlierVoid = -14;

// -(80 + n) for a Modbus exception reply with exception code n.
[[nodiscard]] constexpr int16_t Exception(uint8_t code) {
    return static_cast<int16_t>(-80 - static_cast<int>(code));
}

// The result of an exception reply: the controller heard the request and refused it.
[[nodiscard]] constexpr bool IsException(int16_t result) {
    return result <= Exception(0) && result >= Exception(255);
}
}  // namespace QueryResult

}  // namespace pelm
