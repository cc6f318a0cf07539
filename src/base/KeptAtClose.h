#pragma once

#include <functional>

class QWidget;

namespace pelm {

// What a window writes of its own as it closes and that needs neither the display nor an event
// loop (the bank test's typed inputs). It is known while the window is open, so that an end that
// can no longer close the windows (the display gone) writes it all the same: the closing steps
// run it for every window still open, through the same function the window's close runs.

// Known from now on, until the window closes (ForgetKeptAtClose) or is deleted.
void KeepAtClose(QWidget* window, std::function<void()> keep);

// The window's close has written it: nothing is left to keep for the window.
void ForgetKeptAtClose(const QWidget* window);

// Runs what each window still open would write at its close, once.
void KeepWhatOpenWindowsKeep();

}  // namespace pelm
