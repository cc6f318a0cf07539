#pragma once

#include "link/CursorRead.h"
#include "link/ModBusQuery.h"
#include "link/QueryResult.h"

namespace pelm {

// The controller's parameter window moves on to the next parameter at each read of its value
// register: the read asked again alone would bring the next parameter's value. So the link never
// asks it again by itself (CursorRead): a read whose reply the link proves another request's fails
// as out of step, and its caller reads again from a selection made afresh.

// Asks the window's value register through ask() (true when answered), as a read that moves the
// window on.
template <typename Ask>
[[nodiscard]] bool AskWindowValue(Ask&& ask) {
    const CursorRead cursor;
    return ask();
}

// Whether the last request failed because the link proved its reply another request's.
[[nodiscard]] inline bool LastReadOutOfStep() {
    return LastQueryResult() == QueryResult::OutOfStep;
}

// One value of the window: select() writes the selection, ask() reads the value register. A read
// out of step is selected and read again as one, once, the link quiet; out of step again (or any
// other failure) it fails as a failed read does, and the caller's value stays as it was.
template <typename Select, typename Ask>
[[nodiscard]] bool ReadWindowValue(Select&& select, Ask&& ask) {
    for (int round = 0; round < 2; ++round) {
        if (!select()) {
            return false;
        }
        if (AskWindowValue(ask)) {
            return true;
        }
        if (!LastReadOutOfStep()) {
            return false;
        }
    }
    return false;
}

}  // namespace pelm
