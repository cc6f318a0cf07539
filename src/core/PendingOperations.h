#pragma once

// Operations that the main loop and its dispatchers call and that their owners have not
// built yet. Each one does nothing until then (PendingOperations.cpp). The owner of an
// operation moves its declaration into the owner's own header, deletes the line of the
// do-nothing definition and includes that header in CoreBindings.cpp, which binds the loop
// operations and the windows.

#include <QString>
#include <cstdint>

class QWidget;

namespace pelm {

// Connect steps of going on line that belong to other areas.

// Tarv and Nesk families: poll readers and displays.

// Tarv and Nesk families: numbered menu command, information page, logo, clock.

// Pelm setup pages, custom values, clock and capacitor-bank test.

// Data log and event views.

// Windows that the dispatchers open. Each returns a new top-level window, or nullptr while
// the window does not exist yet; OpenWindows names it and shows it.

}  // namespace pelm
