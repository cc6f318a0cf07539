#pragma once

class QWidget;

namespace pelm {

// Whose jobs a window's closing waits for.
enum class CloseWaits {
    OwnJob,  // the window's own device work
    AnyJob,  // any device work (the main window: quitting ends the program)
};

// Whether Esc closes the window (not the main window: that would end the program).
enum class EscapeKey { Closes, Ignored };

// The one way out of a window. Esc closes the window as its close box does, so Esc, the close
// box and an Exit button that calls close() all run the window's closeEvent (for a dialog,
// QDialog::closeEvent calls reject()). A close asked while the job it waits for runs is put
// off until that job has ended (not until every job has: a window that a pass shows modally
// closes at the end of its own job); the window stays on screen meanwhile. Work of the window
// that waits for its turn is dropped when the window closes.
void InstallClosePath(QWidget* window, CloseWaits waits = CloseWaits::OwnJob,
                      EscapeKey escape = EscapeKey::Closes);

}  // namespace pelm
