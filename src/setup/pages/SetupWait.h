#pragma once

// The progress display of the Pelm setup transfers: text 33, a bar that advances per
// parameter and a Cancel button that only closes it (the transfers run to their end).

class QWidget;
class QProgressBar;

namespace pelm {

// Shows the window modeless over its owner, with the bar at 0 of max.
void SetupWaitStart(int max, QWidget* owner);
// Moves the bar to value and lets the window repaint.
void SetupWaitStep(int value);
// Closes the window; nothing when it is not shown.
void SetupWaitClose();
// The bar of the shown window, or nullptr.
[[nodiscard]] QProgressBar* SetupWaitBar();

}  // namespace pelm
