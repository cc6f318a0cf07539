#pragma once

namespace pelm {

// The first step of the program's one way out (Exit, the close box, a session's end, the end
// of a command-line load): every window the operator has open, but the main one, gets its own
// close, which asks where unsent edits would be lost (question 102) and writes what the window
// keeps (the bank test's Test.ini, the restores of a test it ends). False when a window stays
// open because the operator kept its edits: the program goes on.
[[nodiscard]] bool CloseWindowsBeforeEnd();

}  // namespace pelm
