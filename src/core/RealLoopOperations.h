#pragma once

#include "base/LoopOperations.h"

namespace pelm {

// The loop operations bound to the real functions of every floor.
[[nodiscard]] LoopOperations RealLoopOperations();

}  // namespace pelm
