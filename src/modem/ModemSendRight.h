#pragma once

#include "state/ControllerIdentity.h"

namespace pelm {

// Whether the modem parameters a window holds may go to the controller in use: only for a user
// logged in, and only what was read whole from that very controller. A refusal is told to the
// operator with its reason, never left to the debug log alone.
[[nodiscard]] bool ModemParametersMayGoTo(const ControllerIdentity& readFrom);

}  // namespace pelm
