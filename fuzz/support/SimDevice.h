#pragma once

#include "sim/SimEngine.h"

namespace pelm::fuzz {

// The simulated controllers behind the device link of the run, in process and on the virtual
// clock. Made on first use; at every call the link becomes TCP again and its socket the one that
// hands every request frame to the simulator. The whole reply arrives on the next round of events;
// when it leaves the link short of the length it waits for, the link's time-out passes on the
// clock.
[[nodiscard]] sim::SimEngine& SimDevices();

}  // namespace pelm::fuzz
