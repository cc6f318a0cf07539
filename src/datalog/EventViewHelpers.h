#pragma once

#include <QString>

namespace pelm {

// The current instrument's name as the main window's instrument list shows it.
[[nodiscard]] QString CurrentInstrumentName();

// The number with at least the given count of digits (leading zeros).
[[nodiscard]] QString Digits(qint64 value, int digits);

}  // namespace pelm
