#pragma once

#include <cstdint>
#include <span>

namespace pelm {

// A field of a device's EEPROM that was never written: every byte 0xFF. It shows as empty, and
// goes back to the device as it came unless the operator edits it.
[[nodiscard]] bool IsErased(std::span<const uint8_t> bytes);

}  // namespace pelm
