#pragma once

#include <functional>

namespace pelm {

// The display's connection can break under the program (the X server ends, its socket goes):
// the windowing layer then ends the process with exit() from inside the event loop, and the
// program's way out never runs. Nothing can be asked or shown any more, and no event loop may run
// (each would meet the broken connection and end the process again, inside its own end). What the
// way out keeps that needs neither the display nor the event loop is kept then: the settings
// written, the databases and the samples waiting for them closed, the lock released.

// The steps that keep it, given once by the program (not by a test that runs the start alone).
void KeepWhatAnEndBehindTheWayOutWouldLose(std::function<void()> keep);

// From here on, a process end that does not come through the end of the event loop runs the
// steps first, once; what they would tell or ask goes to the debug log, each question answered
// No. Called as late as each stage of the start allows: the end runs its handlers in the reverse
// order of their registration, after the statics made since the last call are gone, so the steps
// only use what existed when this was called last.
void CatchEndsBehindTheWayOutFromHere();

// The event loop is over: the way out has written the settings or chosen to leave them. The
// closing steps follow, and an end while they run (a box of theirs waits when the display goes)
// still closes the files: the steps stay armed until TheClosingStepsAreDone.
void TheWayOutIsTaken();

// The way out has decided to leave the settings file as it stands (Exit), from the moment the
// windows let the end go; false again when a kept edit stops it or an end that joins it asks for
// the settings written.
void TheWayOutLeavesTheSettings(bool leaves);

// True when an end behind the way out writes the settings: the way out is not over, and has not
// chosen to leave them as they stand (a promise the end's own questions do not undo).
[[nodiscard]] bool AnEndBehindTheWayOutWritesTheSettings();

// The closing steps are over: an end from here on keeps nothing more.
void TheClosingStepsAreDone();

}  // namespace pelm
