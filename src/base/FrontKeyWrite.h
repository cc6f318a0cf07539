#pragma once

#include <cstdint>

namespace pelm {

// How the writes of a Pelm front-panel key went: the key's code, then its release. A key whose
// write was not taken is not released after it. A write not answered (no reply, no link) may go
// again; one the controller refused (an exception reply) would be refused again.
enum class FrontKeyWrite : uint8_t {
    Sent = 0,
    KeyNotSent,
    ReleaseNotSent,
    KeyRefused,
    ReleaseRefused,
};

// Whether the controller refused the write, rather than leaving it unanswered.
[[nodiscard]] constexpr bool Refused(FrontKeyWrite write) {
    return write == FrontKeyWrite::KeyRefused || write == FrontKeyWrite::ReleaseRefused;
}

// Whether the release did not reach the controller, which may then hold the key still.
[[nodiscard]] constexpr bool ReleaseNotTaken(FrontKeyWrite write) {
    return write == FrontKeyWrite::ReleaseNotSent || write == FrontKeyWrite::ReleaseRefused;
}

}  // namespace pelm
