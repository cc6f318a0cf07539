#pragma once

namespace pelm {

// Hands the lower floors what they call upwards: the loop operations bound to the real
// functions, the program's windows by name, and the settings writer of the main window's
// closing. Called once before start-up (and by every test program before its tests).
void BindCoreOperations();

}  // namespace pelm
