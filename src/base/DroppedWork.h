#pragma once

#include <cstdint>

namespace pelm {

// Why work the operator asked was dropped without being done.
enum class DroppedWork : uint8_t {
    // Asked for a controller that is no longer the one in use (a pick, a switch of link).
    AskedForControllerLeft = 1,
    // A front-panel key pressed for a controller that is off line.
    KeyOffLine = 2,
    // Parameter-file loads asked before the bank test wrote its file, which replaces them.
    LoadsReplacedByTestFile = 4,
};

// Tells the operator that work they asked was dropped: once for all that one change of the
// controller in use drops, not once an item (three keys left behind a pick are one box). Each
// cause is told once until the controller in use changes again (NewDropOccasion). The bank test
// drops the loads its file replaces at one go: that cause is told each time.
void TellDropped(DroppedWork why);

// The controller in use changes (a pick, a switch of link, going off line): what is dropped from
// now on is told again.
void NewDropOccasion();

}  // namespace pelm
