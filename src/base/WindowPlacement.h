#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace pelm {

// Where a window whose frame (title bar and borders included) is `frame` goes so that it lies
// inside `area`: moved in when it runs past an edge, made smaller when it is larger than the
// area, but never below `minimum` (the client's least size); a window that cannot fit keeps its
// title bar at the area's top left, where it can still be dragged. `margins` are the frame's
// borders around the client, so the result is a frame rectangle too.
[[nodiscard]] QRect PlaceInside(const QRect& frame, const QRect& area, const QMargins& margins,
                                const QSize& minimum);

// From now on each time the top-level window is shown, and each time the program resizes it
// while it is shown, it is kept inside the available area of its screen (the desktop without
// its panels). The operator's own moves and resizes are left as they are. Installing twice
// does nothing more.
void KeepOnScreen(QWidget* window);

// The width a window needs for its title bar to show its caption whole: the caption in the bold
// face title bars use, beside the window's icon, the desktop's buttons and their margins.
[[nodiscard]] int CaptionWidth(const QWidget& window);

}  // namespace pelm
