#pragma once

#include <array>
#include <cstdint>

namespace pelm {

// Which phase (0 to 2) the main window's angle label and gauges show; the label clicks of
// the main window set it, the Tarv and Nesk measure displays read it.
struct GaugeSelectionRecord {
    uint8_t Angle = 0;
    uint8_t Voltage = 0;
    uint8_t Current = 0;
    uint8_t Overload = 0;
};

inline GaugeSelectionRecord GaugeSelection;

// Steps (index 0 to 31) switched in by the operator's IN button and not yet seen to change
// by a step display.
inline std::array<bool, 32> StepInMarks{};

}  // namespace pelm
