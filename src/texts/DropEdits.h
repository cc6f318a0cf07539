#pragma once

namespace pelm {

// The one question before edits not yet sent to the controller are lost (a window's close, a
// page built anew, the program's end): text 102. True when the operator lets them go.
[[nodiscard]] bool AgreesToDropEdits();

}  // namespace pelm
