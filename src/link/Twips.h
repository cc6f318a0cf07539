#pragma once

#include <QtGlobal>

namespace pelm {

// Layout grid units (120 twips each) to twips.
[[nodiscard]] constexpr qint16 UnitsToTwips(quint8 n) {
    return static_cast<qint16>(n * 120);
}

}  // namespace pelm
