#pragma once

namespace pelm {

// A window being destroyed runs none of its own handlers. As a window goes while shown (deleted,
// or built afresh), the box that holds the focus loses it once the window's own part is already
// gone: a box's "editing finished" or focus-out handler would reach into what is left of the
// window. One filter on the application serves every window: a focus-out that comes to a window
// being destroyed is not delivered, so that no box or focus handler of any window runs then.
// Installing it again does nothing.
void InstallWindowTeardownGuard();

}  // namespace pelm
