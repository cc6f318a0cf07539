#pragma once

class QWidget;

namespace pelm {

// A value changes only by a deliberate act: the mouse wheel turns no value control (slider,
// scroll bar, spin box, drop-down list) that the operator has not clicked into or reached with
// the keyboard. A wheel turned over any other one goes on to the control's parents, so that
// the window or list under it scrolls as if the control were not there. One filter on the
// application serves every window; it also keeps the wheel from giving a control the focus.
// Installing it again does nothing.
void InstallWheelGuard();

// A bar that only moves a view (the rows of a page, a strip of panels) and changes no value:
// the wheel turns it without a click first.
void LetWheelScroll(QWidget* bar);

}  // namespace pelm
