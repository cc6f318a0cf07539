#pragma once

namespace pelm {

// The first step of the program's one way out (Exit, the close box, a session's end, the end
// of a command-line load): every window the operator has open, but the main one, gets its own
// close, which asks where unsent edits would be lost (question 102) and writes what the window
// keeps (the bank test's Test.ini, the restores of a test it ends). False when a window stays
// open because the operator kept its edits: the program goes on.
[[nodiscard]] bool CloseWindowsBeforeEnd();

// Every end asks the jobs under way to end through here, before its way out runs. With no open
// window that would ask anything at its close, the end is decided: the jobs are asked to end, so
// that the operator waits no longer than the request under way. Otherwise the jobs run on and
// the questions come once they are over (a question never comes inside another job): a No keeps
// the program going with no job cut off.
void EndJobsWhenNothingIsAsked();

}  // namespace pelm
