#include "core/PendingOperations.h"

// Do-nothing stand-ins, one line each; each owner deletes its lines when it builds the real
// operation.

// clang-format off
namespace pelm {

// Connect steps of going on line that belong to other areas.


// Tarv and Nesk families: poll readers and displays.

// Tarv and Nesk families: numbered menu command, information page, logo, clock.

// Pelm setup pages, custom values, clock and capacitor-bank test.

// Data log and event views.

// Windows that the dispatchers open. Each returns a new top-level window, or nullptr while
// the window does not exist yet; OpenWindows names it and shows it.

}  // namespace pelm
// clang-format on
