#pragma once

#include <cstdint>

namespace pelm {

// The main window's controls that differ by family, set for a controller of that device type:
// a Pelm (1 or 2) changes its set-point with the scroll bar barSetPoint, a Tarv (3) or Nesk (4)
// with the up-down udSetPoint; the weekly power factor's caption Label9 and digits sspWeek are
// shown for the families that have one (Pelm and Nesk) and hidden for a Tarv. Every control is
// set each time, so that what a controller shows never depends on the ones current before it;
// an unknown device type leaves them as they are.
void ShowFamilyControls(uint8_t deviceType);

}  // namespace pelm
