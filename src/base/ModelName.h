#pragma once

#include <QString>

namespace pelm {

// The model name of a device of the type (1 to 4) with the step count, from the
// edition's model-name patterns (CustomSettings), the count written with the
// number pattern where no model-name pattern applies.
[[nodiscard]] QString DeviceModelName(int deviceType, int steps, const QString& pattern);

}  // namespace pelm
