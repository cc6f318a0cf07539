#pragma once

#include <Qt>

class QKeyEvent;

namespace pelm {

// Mouse and key arguments of the user controls' events, as the controls'
// containers expect them: buttons 1 left, 2 right, 4 middle; shift state
// 1 Shift, 2 Ctrl, 4 Alt; key codes are the virtual-key numbers (65 "A",
// 48 "0", 112 F1, 37 to 40 the arrows, ...).
[[nodiscard]] int vbButton(Qt::MouseButton button);
[[nodiscard]] int vbButtons(Qt::MouseButtons buttons);
[[nodiscard]] int vbShift(Qt::KeyboardModifiers modifiers);
[[nodiscard]] int vbKeyCode(const QKeyEvent& event);
// The character code of a typed key (0 when it has none below 256).
[[nodiscard]] int vbKeyAscii(const QKeyEvent& event);

}  // namespace pelm
