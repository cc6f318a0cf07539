#pragma once

#include <optional>

namespace pelm {

// Whether a time source keeps the wall clock right: the system says the clock is synchronised
// (a time daemon disciplines it; setting it by hand clears that). The wall clock's date is then
// the real date, whatever it was when the program last ran.
[[nodiscard]] bool WallClockSynchronized();

// Tests: the answer to give instead of the system's (nullopt: the system's again). A test clock
// answers "not synchronised" while it is installed.
void SetWallClockSynchronized(std::optional<bool> answer);

}  // namespace pelm
