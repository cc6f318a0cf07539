#pragma once

#include <array>
#include <cstdint>

namespace pelm {

// The values the Pelm live view drew last, compared with each new reading to decide what to
// repaint. Going off line sets them so that the next reading repaints everything.
struct PelmViewCacheRecord {
    int16_t Angle = 0;
    int16_t Temperature = 0;
    int16_t StepBitmap = 0;  // a bit per step
    int16_t WeekPf = 0;
    int16_t StatusByte = 0;
    std::array<int32_t, 4> Measures{};
    std::array<int32_t, 4> Overloads{};
};

inline PelmViewCacheRecord PelmViewCache;

}  // namespace pelm
