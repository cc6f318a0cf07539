#pragma once

namespace pelm {

class frmMain;

// Gives the main window the edition's colours from the customisation file:
// the device-name texts, their shadows, the line under the name and the
// window's background. An absent colour (0) is black.
void ApplicaColori(frmMain& window);
// The same for the program's main window (built here when not yet loaded).
void ApplicaColori();

}  // namespace pelm
