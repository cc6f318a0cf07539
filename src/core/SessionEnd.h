#pragma once

#include <functional>

namespace pelm {

// A session's end (SIGTERM, SIGHUP, SIGINT: the desktop logging out, a terminal closed, Ctrl+C)
// takes the program's way out as the close box does.

// Holds the session's signals back while the program starts: one that comes before the way out
// can run (the settings not read yet) waits, and is taken once InstallSessionEnd lets it through.
void HoldSessionSignals();

// The signal handler only writes one byte to a pipe; the event loop reads it and calls onEnd
// there, outside any signal handler. Called once, before the main event loop runs: the signals
// held back are let through. False when the pipe or the handlers cannot be set up (the signals
// then end the process as they would without it).
[[nodiscard]] bool InstallSessionEnd(std::function<void()> onEnd);

// Once the event loop has ended: a signal no longer calls onEnd (what follows the loop is the
// end itself). A signal that comes then is read by nobody and ends nothing twice.
void StopSessionEnd();

}  // namespace pelm
