#pragma once

#include <cstdint>

namespace pelm {

// The set-point codes a Pelm takes (power factor 0.80 inductive to 0.80 capacitive).
inline constexpr int16_t kPelmSetpointMin = 80;
inline constexpr int16_t kPelmSetpointMax = 120;

// The set-point code that names no set-point: none has been read of the current controller.
inline constexpr int16_t kPelmSetpointUnknown = 0;

// The Pelm set-point code the current controller holds as last read from it, or written to it
// and answered since (100 = power factor 1.00); kPelmSetpointUnknown until a read of it answers.
// One controller's figures.
inline int16_t PelmSetpoint = kPelmSetpointUnknown;

}  // namespace pelm
