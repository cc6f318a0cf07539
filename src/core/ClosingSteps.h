#pragma once

namespace pelm {

// What the program closes behind its event loop, in the one order every end uses (Main, and the
// tests that run a start-up): what the windows still open write at their close (the bank test's
// inputs), the windows left, the program database (whose close keeps or tells the data-log
// samples still waiting for it), the translations, the single-instance lock. The translations go
// after everything that may still tell the operator something, so that no box of the end shows
// without its words; the lock goes last, once the files are as they are left. An end behind the
// event loop stays caught until the steps are over.
void RunClosingSteps();

// The same steps but those that need the display, for an end that can no longer reach it: each
// step that has not begun in this end, once.
void CloseProgramFiles();

}  // namespace pelm
