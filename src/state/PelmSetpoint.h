#pragma once

#include <cstdint>

namespace pelm {

// The Pelm set-point code last read from the device (100 = power factor 1.00).
inline int16_t PelmSetpoint = 0;

}  // namespace pelm
