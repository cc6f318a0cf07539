#pragma once

#include <QtGlobal>

namespace pelm {

// Sine and cosine of whole degrees, computed in single precision as the dial
// and gauges expect.
[[nodiscard]] float SinDeg(qint16 degrees);
[[nodiscard]] float CosDeg(qint16 degrees);

// The angle in degrees (0 to 180) whose cosine is x, rounded to three
// decimals; x is held within -1 to 1.
[[nodiscard]] double ArcCosDeg(double x);

}  // namespace pelm
