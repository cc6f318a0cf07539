#pragma once

#include <QColor>

#include <cstdint>

namespace pelm {

// Colours as the customisation file and the device tables give them: a 32-bit
// number with red in the low byte (red + 256 x green + 65536 x blue). A value
// with bit 31 set names a system colour by the index in its low byte.
[[nodiscard]] QColor fromVbColor(int32_t value);
[[nodiscard]] int32_t toVbColor(const QColor& color);

// System colours by index (5 window background, 15 button face, 18 button text, ...).
[[nodiscard]] QColor systemColor(int index);
[[nodiscard]] inline int32_t systemColorValue(int index) {
    return static_cast<int32_t>(0x80000000U | static_cast<uint32_t>(index & 0xFF));
}

}  // namespace pelm
