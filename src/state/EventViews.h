#pragma once

#include <cstdint>

namespace pelm {

// Device event-log marker last shown by the live-event view; -1 forces a full reload.
inline int16_t EventLogHead = -1;

}  // namespace pelm
