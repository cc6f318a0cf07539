#include "base/WallClockSync.h"

#include <sys/timex.h>

namespace pelm {
namespace {

std::optional<bool> given;

}  // namespace

bool WallClockSynchronized() {
    if (given) {
        return *given;
    }
    // Read only (no mode bits set), which any user may ask.
    timex state{};
    const int result = ::adjtimex(&state);
    return result >= 0 && result != TIME_ERROR && (state.status & STA_UNSYNC) == 0;
}

void SetWallClockSynchronized(std::optional<bool> answer) {
    given = answer;
}

}  // namespace pelm
