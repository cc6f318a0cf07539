#pragma once

#include <QtGlobal>

namespace pelm {

// c x 9 / 5 + 32 and (f - 32) x 5 / 9, to the nearest whole degree (halves to
// even), held within the 16-bit range.
[[nodiscard]] qint16 CelsiusToFahrenheit(qint16 c);
[[nodiscard]] qint16 FahrenheitToCelsius(qint16 f);

}  // namespace pelm
