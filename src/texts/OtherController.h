#pragma once

#include "state/ControllerIdentity.h"

namespace pelm {

// True when values read from readFrom may be sent now: they were read from the current
// controller. Otherwise tells the operator that they belong to another controller (or were never
// read) and answers false; nothing is sent.
[[nodiscard]] bool MaySendTo(const ControllerIdentity& readFrom);

}  // namespace pelm
