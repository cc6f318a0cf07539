#pragma once

#include <functional>
#include <span>

namespace pelm {

// Runs the steps of a poll pass in order: the one road of every family's pass. The program's end
// (Exit, the main window's close) ends the pass at the next step, so that the operator waits for
// no more than the request under way, and nothing more of the pass reaches the controller. True
// when every step ran and no end was asked meanwhile; false when the program ends under the pass
// (what it took then is for nobody: its caller abandons it).
[[nodiscard]] bool RunPassSteps(std::span<const std::function<void()>> steps);

}  // namespace pelm
