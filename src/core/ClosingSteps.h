#pragma once

namespace pelm {

// What the program closes behind its event loop, in the one order every end uses (Main, and the
// tests that run a start-up): the windows left, the program database (whose close keeps or tells
// the data-log samples still waiting for it), the translations, the single-instance lock. The
// translations go after everything that may still tell the operator something, so that no box
// of the end shows without its words; the lock goes last, once the files are as they are left.
void RunClosingSteps();

// The same steps but the windows', for an end that can no longer reach the display.
void CloseProgramFiles();

}  // namespace pelm
