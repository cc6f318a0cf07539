/*
 * Runs pass steps in order, stopping before any step once the program's end is asked.
 */
#include "base/PassSteps.h"

#include "base/DeviceJob.h"

namespace pelm {

bool RunPassSteps(std::span<const std::function<void()>> steps) {
    for (const std::function<void()>& step : steps) {
        if (DeviceJob::ProgramEndAsked()) {
            return false;
        }
        step();
    }
    // An end asked during the last step still answers false.
    return !DeviceJob::ProgramEndAsked();
}

}  // namespace pelm
