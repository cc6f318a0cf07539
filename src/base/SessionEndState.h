#pragma once

namespace pelm {

// A session's end under way: from its first signal until the process ends, or until the way out
// it asked stops because the operator kept a window's edits (he is there after all). The waits
// for the operator closed at a session's end are closed only while it is under way: once it has
// stopped, a later end (Exit, the close box) asks and waits as any end does.
void SessionEndBegins();
[[nodiscard]] bool SessionEndUnderWay();

// Which session's end this is: a new number at each first signal after none was under way. What
// one end asked or closed is its own; a later end asks again.
[[nodiscard]] unsigned SessionEndNumber();

// The session repeats its signal while its end is under way (the way out waits for the operator's
// answer to a window's question, or the end waits for a job or a box): it insists, and will kill
// the program if it does not end. The question is taken as "let go" (that window's edit is lost,
// and so is every other window's still to be asked), so that the end goes on through the one way
// out and keeps the rest.
void SessionInsists();
[[nodiscard]] bool SessionInsisting();

// The way out the session asked has stopped (a window kept its edits): the session's end is over.
void SessionEndStopped();

}  // namespace pelm
