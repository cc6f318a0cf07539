/*
 * Turns whole degrees into radians for single-precision sine and cosine, and turns a cosine back
 * into degrees rounded to three decimals.
 */
#include "base/Angles.h"

#include <algorithm>
#include <cmath>

namespace pelm {
namespace {

float radiansOf(qint16 degrees) {
    return static_cast<float>(3.141592654 / 180.0 * degrees);
}

}  // namespace

float SinDeg(qint16 degrees) {
    return static_cast<float>(std::sin(radiansOf(degrees)));
}

float CosDeg(qint16 degrees) {
    return static_cast<float>(std::cos(radiansOf(degrees)));
}

double ArcCosDeg(double x) {
    const double c = std::clamp(x, -1.0, 1.0);
    // At -1 and 1 the square root below is zero, so those ends are answered directly.
    if (c == -1.0) {
        return 180.0;
    }
    if (c == 1.0) {
        return 0.0;
    }
    // The arccosine is taken as an arctangent plus pi/2: c = 0 gives 0 + pi/2, which is 90
    // degrees.
    const double radians = std::atan(-c / std::sqrt(1.0 - c * c)) + 2.0 * std::atan(1.0);
    const double degrees = radians * 180.0 / 3.14159265;
    return std::nearbyint(degrees * 1000.0) / 1000.0;
}

}  // namespace pelm
