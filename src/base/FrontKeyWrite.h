#pragma once

#include <cstdint>

namespace pelm {

// How the writes of a Pelm front-panel key went: the key's code, then its release. A key whose
// write was not answered is not released after it.
enum class FrontKeyWrite : uint8_t {
    Sent = 0,
    KeyNotSent,
    ReleaseNotSent,
};

}  // namespace pelm
