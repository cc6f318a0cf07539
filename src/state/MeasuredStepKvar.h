#pragma once

#include <array>

namespace pelm {

// Reactive power of each Pelm step in 0.1 kvar (element i = step i + 1; 0 to 11 used): the
// measured powers when the controller holds them or a capacitor-bank test runs, otherwise the
// nominal powers (StepKvar). Filled by the step-power reader, read by the capacitor-bank test.
inline std::array<float, 13> MeasuredStepKvar{};

}  // namespace pelm
