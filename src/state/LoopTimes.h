#pragma once

#include <QString>
#include <cstdint>

namespace pelm {

// Times kept by the main loop, in milliseconds of the monotonic clock.
struct LoopTimesRecord {
    int64_t Now = 0;        // time of the current pass
    int64_t Last250ms = 0;  // when the tick of each period was last set
    int64_t Last500ms = 0;
    int64_t Last1s = 0;
    int64_t Last5s = 0;
    int64_t Last10s = 0;
    int64_t Last60s = 0;
    int64_t LastCycle = 0;      // time of the previous family poll cycle
    QString LastMinute;         // two digits: minute of the last Pelm step-time refresh
    uint8_t LastModeShown = 0;  // 0 none, 1 manual, 2 automatic, 3 test
    bool TicksStarted = false;  // false until the first pass, which sets every tick
};

inline LoopTimesRecord LoopTimes;

// Hour of day (0 to 23) seen by the previous slow task.
inline int16_t LastTaskHour = 0;

}  // namespace pelm
