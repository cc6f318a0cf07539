#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace pelm {

// A field of a device's EEPROM that was never written: every byte 0xFF. It shows as empty, and
// goes back to the device as it came unless the operator edits it.
[[nodiscard]] bool IsErased(std::span<const uint8_t> bytes);

// A text field of the device's modem parameters as shown: empty when erased; otherwise bytes
// below 32 become blanks and the text loses its leading and trailing blanks.
[[nodiscard]] QString DeviceFieldText(std::span<const uint8_t> bytes);

}  // namespace pelm
