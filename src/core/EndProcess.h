#pragma once

#include <functional>

namespace pelm {

// Ends the program with ExitStatus (CoreFlags.h): the event loop is left, and the program's
// main closes behind it what outlives the windows (the main window, the databases with the
// samples waiting for them, the single-instance lock). What the operator could lose is settled
// before this is called, on the program's one way out (ui/main/ProgramEnd.h).
void EndProcess();

// True once EndProcess was called: the program is on its way out, no pass runs any more.
[[nodiscard]] bool ProcessEndAsked();

// What EndProcess does with the status; tests install a recorder so that they do not end.
// An empty function restores the real end.
using ProcessEnd = std::function<void(int status)>;
void setProcessEnd(ProcessEnd replacement);

}  // namespace pelm
