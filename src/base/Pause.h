#pragma once

namespace pelm {

// Seconds of the monotonic clock (it never wraps).
[[nodiscard]] double TimerSec();

// Writes "[Pausa] " + the seconds to the debug log, then waits that long on
// the clock while window events keep being processed (never shorter).
void Pausa(double seconds);

// Waits until the clock's millisecond count has moved on, processing events.
void CalibrateTick();

}  // namespace pelm
