/*
 * Converts whole degrees between Celsius and Fahrenheit in double arithmetic, rounded back to
 * qint16.
 */
#include "base/Temperature.h"

#include "base/NumberText.h"

namespace pelm {

qint16 CelsiusToFahrenheit(qint16 c) {
    return RoundHalfEvenTo<qint16>(c * 9.0 / 5.0 + 32.0);
}

qint16 FahrenheitToCelsius(qint16 f) {
    return RoundHalfEvenTo<qint16>((f - 32.0) * 5.0 / 9.0);
}

}  // namespace pelm
