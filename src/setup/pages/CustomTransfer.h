#pragma once

// The custom values of customised Pelm editions: value i (1 to 12) in register 0x18FF + i,
// read with function 4 and written with function 6; the customisation's mask says which of
// them exist. The read job and the write job of the main loop.

#include <cstdint>

#include "state/ControllerIdentity.h"

namespace pelm {

inline constexpr int kCustomValueCount = 12;

// The register of custom value i.
[[nodiscard]] constexpr int32_t CustomValueRegister(int i) {
    return 0x18FF + i;
}

// A value shown in the custom values window was changed and not yet read or written.
inline bool CustomValuesChanged = false;

// The controller CustomValues were last read from; none known before the first read.
inline ControllerIdentity CustomValuesFrom;

// CustomValues read from another controller than the current one are not this one's: they are
// emptied, as before any read, so that no window shows them as its own. True when they were.
bool ForgetOtherControllersCustomValues();

// True when the customisation's mask gives custom value i.
[[nodiscard]] bool CustomValueExists(int i);

// Reads all twelve registers, with the wait window when asked. Without verify the values
// replace CustomValues, and only when every read of a value in the mask succeeded (a register
// outside the mask that refuses its read keeps its value: no transmit writes it); with verify
// those in the mask are compared with CustomValues. On success the window shows them and
// nothing counts as changed.
[[nodiscard]] bool ReadCustomValues(bool wait, bool verify);

// The read job of the main loop: ReadCustomValues, whose failure the link logs. A window
// shown with unsent edits keeps them unless the operator lets them go (question 102).
void LeggoDev_Custom(bool wait, bool verify);

// Writes the values in the mask, then the store command; nothing without the advanced login.
// Stops at the first failure.
[[nodiscard]] bool ScrivoDev_Custom(bool wait);

// The write job: refused without the advanced login at the moment it runs, before a read of
// the values has succeeded in the open window, and when they were read from another controller
// than the current one; otherwise writes, reboots the controller and reads the values back to
// compare them. A write that failed restarts the controller too, so that the values written
// before the failure do not stay in use unstored. Any failure is shown.
void TxCustom(bool wait);

}  // namespace pelm
