#pragma once

#include <functional>

namespace pelm {

// A session's end (SIGTERM, SIGHUP, SIGINT: the desktop logging out, a terminal closed, Ctrl+C)
// takes the program's way out as the close box does.

// Holds the session's signals back until the application object exists: one that comes before
// there is an event loop to read it waits, and is taken once InstallSessionEnd lets it through.
void HoldSessionSignals();

// The signal handler only writes one byte to a pipe; an event loop (the main one, or the local
// one of any box) reads it and calls onEnd there, outside any signal handler. Called once, as
// soon as the application object exists and before the start-up can show its first box; it
// listens until the process ends, so onEnd tells the stages of the program apart. The signals
// held back are let through. False when the pipe or the handlers cannot be set up (the signals
// then end the process as they would without it).
[[nodiscard]] bool InstallSessionEnd(std::function<void()> onEnd);

}  // namespace pelm
