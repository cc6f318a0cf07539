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

// The transfer of a setup window's own job (its Receive and Transmit, the read of its opening),
// for as long as the object lives. Only such a transfer stops at its window's close: a parameter
// file, the printout and the bank test read and write on through it, as what they save or
// restore must be whole.
class WindowTransfer {
  public:
    WindowTransfer();
    ~WindowTransfer();
    WindowTransfer(const WindowTransfer&) = delete;
    WindowTransfer& operator=(const WindowTransfer&) = delete;

  private:
    bool outer_;
};

// In a window's transfer, the close of its window (its close box, Esc, Exit) or the program's end
// was asked: a transfer of many rows stops before its next request, so that the operator waits no
// longer than one link time-out. What it stopped says nothing of the controller's values.
[[nodiscard]] bool SetupTransferEnding();

}  // namespace pelm
