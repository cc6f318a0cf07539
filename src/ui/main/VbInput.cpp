/*
 * Turns Qt mouse buttons, keyboard modifiers and key events into the small integers the controls'
 * event arguments use; each function is a standalone mapping with no shared state.
 */
#include "ui/main/VbInput.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace pelm {

// A single button goes through the flag version, so it gives 1, 2, 4, or 0 for any other button.
int vbButton(Qt::MouseButton button) {
    return vbButtons(Qt::MouseButtons(button));
}

int vbButtons(Qt::MouseButtons buttons) {
    int result = 0;
    if (buttons.testFlag(Qt::LeftButton)) {
        result |= 1;
    }
    if (buttons.testFlag(Qt::RightButton)) {
        result |= 2;
    }
    if (buttons.testFlag(Qt::MiddleButton)) {
        result |= 4;
    }
    return result;
}

int vbShift(Qt::KeyboardModifiers modifiers) {
    int result = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        result |= 1;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        result |= 2;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        result |= 4;
    }
    return result;
}

int vbKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    // Qt's letter and digit key values equal their character codes, so Key_A is 65 and Key_0 is
    // 48.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return key;  // same numbers as the virtual keys
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // Function keys are consecutive: F5 gives 112 + 4 = 116.
        return 112 + (key - Qt::Key_F1);
    }
    // Return and Enter both give 13; any key not found here falls through to 0.
    static constexpr std::array<std::pair<int, int>, 19> kKeys{{
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},      {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},  {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
        {Qt::Key_Home, 36},     {Qt::Key_Left, 37},    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46},
    }};
    for (const auto& [qtKey, vk] : kKeys) {
        if (qtKey == key) {
            return vk;
        }
    }
    return 0;
}

int vbKeyAscii(const QKeyEvent& event) {
    const QString text = event.text();
    // Only the first character counts; an empty text, as a bare modifier gives, or a code above
    // 255 yields 0.
    if (text.isEmpty() || text.at(0).unicode() > 255) {
        return 0;
    }
    return text.at(0).unicode();
}

}  // namespace pelm
