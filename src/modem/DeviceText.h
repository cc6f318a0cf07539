#pragma once

#include <QString>

#include <cstdint>
#include <span>

#include "base/ErasedField.h"

namespace pelm {

// A text field of the device's modem parameters as shown: empty when erased; otherwise bytes
// below 32 become blanks and the text loses its leading and trailing blanks.
[[nodiscard]] QString DeviceFieldText(std::span<const uint8_t> bytes);

}  // namespace pelm
