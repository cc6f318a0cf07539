#pragma once

#include "state/PelmSetpoint.h"

#include <array>
#include <cstdint>

namespace pelm {

// The values the Pelm live view drew last, compared with each new reading to decide what to
// repaint. Going off line sets them so that the next reading repaints everything; the first
// pass after going on line (CurrentInstrument.RefreshAll) repaints everything in any case.
struct PelmViewCacheRecord {
    int16_t Angle = -1000;        // quarter degrees
    int16_t Temperature = -1;     // degrees Celsius
    int16_t StepBitmap = 0x4000;  // a bit per step: bit i = step i + 1 switched in
    int16_t WeekPf = -1;          // weekly power factor x 100
    int16_t StatusByte = -1;      // -1: the next status read counts as a change
    std::array<int32_t, 4> Measures{-1, -1, -1, -1};   // V; 1 and 2: L2-L3, L3-L1
    std::array<int32_t, 4> Overloads{-1, -1, -1, -1};  // %; 0 to 2: L1-L2, L2-L3, L3-L1
    bool TemperatureInFahrenheit = false;              // the unit the temperature was drawn in
    bool SetpointRangeReported = false;                // the out-of-range set-point was reported
};

inline PelmViewCacheRecord PelmViewCache;

}  // namespace pelm
